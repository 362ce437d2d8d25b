-- The second Ardour process: loads the session the first one saved, finds the plug-in on its track and
-- every parameter at the value it was saved with, then saves the session again as the snapshot
-- "reloaded", so the plug-in's own state, as it now holds it, can be compared with the one first saved.
--
-- usage: ardour7-lua session-reload.lua <session folder> <expected values file>

io.stdout:setvbuf ("line") -- what it printed is still there when a timeout ends it

local folder, expected = arg[1], arg[2]
local shared = dofile (debug.getinfo (1, "S").source:match ("^@(.*/)") .. "SessionPlugin.lua")
local fail = shared.fail

local insert = shared.openInsert (folder, "roundtrip")
if insert:to_insert ():plugin (0):isnil () then fail ("Ardour did not load the plug-in again") end
print ("latency " .. insert:signal_latency ())
-- The restored Quality takes effect as the engine runs: the latency the plug-in then reports is shown.
sleep (2)
print ("latency after 2 s of running " .. insert:signal_latency ())

local checked, wrong = 0, 0
for line in io.lines (expected) do
	local index, value, name = line:match ("^(%d+) (%S+) (.+)$")
	index, value = tonumber (index), tonumber (value)
	local found = ARDOUR.LuaAPI.get_processor_param (insert, index)
	if math.abs (found - value) > 1e-6 then
		print (string.format ("FAIL: %s is %.6g after the reload, saved as %.6g", name, found, value))
		wrong = wrong + 1
	end
	checked = checked + 1
end
if checked == 0 then fail ("no parameter values were saved to compare with") end
if wrong > 0 then fail (string.format ("%d of %d parameters came back changed", wrong, checked)) end
print (string.format ("all %d parameters came back as saved", checked))

if Session:save_state ("reloaded", false, false, false, false, false) ~= 0 then fail ("the snapshot was not saved") end
close_session ()
