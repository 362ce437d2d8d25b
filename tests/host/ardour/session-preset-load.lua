-- The fourth Ardour process: loads the reloaded session, loads a preset of Ardour's own with another
-- Quality, moves every parameter the host sees, then loads the preset saved with the session's values.
-- Each load must return within seconds (Ardour 7.3 holds a lock through the plug-in's state calls that
-- it also takes when the plug-in tells it of new values or a new latency); afterwards every parameter is
-- back and the latency is the preset's. Saves the snapshot "presetloaded" for the state's comparison.
--
-- usage: ardour7-lua session-preset-load.lua <session folder> <expected values file> <preset name>
--                                            <other preset name> <the preset's latency>

io.stdout:setvbuf ("line") -- what it printed is still there when a timeout ends it

local folder, expected, presetName, otherName = arg[1], arg[2], arg[3], arg[4]
local presetLatency = tonumber (arg[5])
local shared = dofile (debug.getinfo (1, "S").source:match ("^@(.*/)") .. "SessionPlugin.lua")
local fail = shared.fail

local insert = shared.openInsert (folder, "reloaded")
local plugin = insert:to_insert ():plugin (0)
sleep (2)

-- Rolls the transport for a second: the engine runs the plug-in, and what the host has queued for it (the
-- values it was given) reaches it.
local function roll ()
	Session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
	sleep (1)
	Session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
	sleep (1)
end

local function load (name)
	local preset = plugin:preset_by_label (name)
	if not preset or not preset.valid then fail ("Ardour does not list the preset \"" .. name .. "\"") end
	print ("loading preset " .. name)
	local started = os.time ()
	if not plugin:load_preset (preset) then fail ("Ardour could not load the preset \"" .. name .. "\"") end
	local took = os.time () - started
	print (string.format ("loaded preset %s in %d s", name, took))
	if took > 10 then fail ("loading the preset \"" .. name .. "\" took " .. took .. " s") end
	-- The plug-in reports its new latency once the load has returned, and the engine runs with it.
	roll ()
	print ("latency " .. insert:signal_latency ())
	return insert:signal_latency ()
end

-- Another Quality first: the latency moves away from the preset's.
if load (otherName) == presetLatency then fail ("the preset with another Quality left the latency at " .. presetLatency) end

-- Every parameter the host sees to its other end.
local values = {}
for line in io.lines (expected) do
	local index, value, name = line:match ("^(%d+) (%S+) (.+)$")
	values[#values + 1] = { index = tonumber (index), value = tonumber (value), name = name }
end
if #values == 0 then fail ("no parameter values were saved to compare with") end
local index = 0
for port = 0, plugin:parameter_count () - 1 do
	if plugin:parameter_is_input (port) then
		local p = values[index + 1]
		if p then
			local _, described = plugin:get_parameter_descriptor (port, ARDOUR.ParameterDescriptor ())
			local descriptor = described[2]
			local other = math.abs (p.value - descriptor.lower) < 1e-6 and descriptor.upper or descriptor.lower
			ARDOUR.LuaAPI.set_processor_param (insert, index, other)
		end
		index = index + 1
	end
end

roll ()

local latency = load (presetName)
local wrong = 0
for _, p in ipairs (values) do
	local found = ARDOUR.LuaAPI.get_processor_param (insert, p.index)
	if math.abs (found - p.value) > 1e-6 then
		print (string.format ("FAIL: %s is %.6g after the preset's load, saved as %.6g", p.name, found, p.value))
		wrong = wrong + 1
	end
end
if wrong > 0 then fail (string.format ("%d of %d parameters did not come back with the preset", wrong, #values)) end
print (string.format ("all %d parameters came back with the preset", #values))
if latency ~= presetLatency then
	fail (string.format ("the latency is %d after the preset's load, %d when it was saved", latency, presetLatency))
end
print ("the latency is the preset's: " .. latency)

if Session:save_state ("presetloaded", false, false, false, false, false) ~= 0 then fail ("the snapshot was not saved") end
close_session ()
