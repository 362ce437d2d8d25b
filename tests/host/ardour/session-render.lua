-- The first of the two Ardour processes: builds a session with one stereo track, the test signal and the
-- plug-in; exports the signal through the plug-in and again with the plug-in deactivated; then sets every
-- parameter the host sees away from its value and saves the session.
--
-- usage: ardour7-lua session-render.lua <session folder> <renders folder> <expected values file>
-- Writes through.wav and deactivated.wav to the renders folder, "latency <samples>" to its output, and
-- one line per parameter ("<index> <value> <name>") to the expected values file.

io.stdout:setvbuf ("line") -- what it printed is still there when a timeout ends it

local folder, renders, expected = arg[1], arg[2], arg[3]
local pluginName = "Quarn Tape Machine"
local exportPreset = "5b0d3c1e-6f2a-4e8b-a7d4-2c9e1f0b3a77" -- float-wav.preset: 32-bit float, no dither
local rate = 48000
local length = rate -- one second: room for the correlation's window and any latency

local function fail (message)
	print ("FAIL: " .. message)
	error (message, 0)
end

if not create_session (folder, "roundtrip", rate) then
	fail ("Ardour could not create a session in " .. folder)
end

local tracks = Session:new_audio_track (2, 2, nil, 1, "Tape", ARDOUR.PresentationInfo.max_order,
                                        ARDOUR.TrackMode.Normal, true)
if tracks:size () ~= 1 then fail ("Ardour did not add a stereo track") end
local track = tracks:front ()

local signal = ARDOUR.LuaAPI.new_luaproc (Session, "Quarn Test Signal")
if signal:isnil () then fail ("the test signal's script was not found") end
track:add_processor_by_index (signal, 0, nil, true)

local insert = ARDOUR.LuaAPI.new_plugin (Session, pluginName, ARDOUR.PluginType.VST3, "")
if insert:isnil () then fail ("Ardour did not find the VST 3 plug-in \"" .. pluginName .. "\"") end
if track:add_processor_by_index (insert, 1, nil, true) ~= 0 then fail ("the plug-in could not be added") end
local plugin = insert:to_insert ():plugin (0)

local function export (name)
	local job = Session:simple_export ()
	if not job:set_preset (exportPreset) then fail ("the export format was not found") end
	job:set_name (name)
	job:set_folder (renders)
	job:set_range (0, length)
	if not (job:check_outputs () and job:run_export ()) then fail ("the export of " .. name .. " failed") end
end

export ("through")
local latency = insert:signal_latency ()
insert:deactivate ()
export ("deactivated")
insert:activate ()
print ("latency " .. latency)

-- Every parameter the plug-in shows the host, each set to the end of its range farther from its value:
-- a value every kind of parameter (continuous, switch, choice) holds exactly.
local lines = {}
local index = 0
for port = 0, plugin:parameter_count () - 1 do
	if plugin:parameter_is_input (port) then
		local _, described = plugin:get_parameter_descriptor (port, ARDOUR.ParameterDescriptor ())
		local descriptor = described[2]
		local current = ARDOUR.LuaAPI.get_processor_param (insert, index)
		local middle = (descriptor.lower + descriptor.upper) / 2
		local value = current > middle and descriptor.lower or descriptor.upper
		if not ARDOUR.LuaAPI.set_processor_param (insert, index, value) then
			fail ("the host could not set " .. plugin:parameter_label (port))
		end
		local set = ARDOUR.LuaAPI.get_processor_param (insert, index)
		print (string.format ("set %-14s %.6g -> %.6g", plugin:parameter_label (port), current, set))
		lines[#lines + 1] = string.format ("%d %.9g %s", index, set, plugin:parameter_label (port))
		index = index + 1
	end
end
if index == 0 then fail ("the plug-in shows the host no parameters") end

if Session:save_state ("", false, false, false, false, false) ~= 0 then fail ("the session was not saved") end

local file = io.open (expected, "w")
file:write (table.concat (lines, "\n"), "\n")
file:close ()
print (string.format ("saved the session with %d parameters set", index))
close_session ()
