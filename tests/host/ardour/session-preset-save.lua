-- The third Ardour process: loads the reloaded session and saves the plug-in's state as one of Ardour's
-- own presets ("+" in the plug-in window), then prints the latency the plug-in has with it and saves the
-- snapshot "atpreset", so the state the preset holds can be compared with the one a later load leaves.
--
-- usage: ardour7-lua session-preset-save.lua <session folder> <preset name>

io.stdout:setvbuf ("line") -- what it printed is still there when a timeout ends it

local folder, presetName = arg[1], arg[2]
local shared = dofile (debug.getinfo (1, "S").source:match ("^@(.*/)") .. "SessionPlugin.lua")
local fail = shared.fail

local insert = shared.openInsert (folder, "reloaded")
local plugin = insert:to_insert ():plugin (0)

sleep (2)
local saved = plugin:save_preset (presetName)
if not saved.valid then fail ("Ardour did not save the preset \"" .. presetName .. "\"") end
print ("saved preset " .. saved.label)
print ("latency " .. insert:signal_latency ())

if Session:save_state ("atpreset", false, false, false, false, false) ~= 0 then fail ("the snapshot was not saved") end
close_session ()
