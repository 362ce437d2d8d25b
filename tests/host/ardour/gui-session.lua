-- Builds the session the GUI check opens: one stereo track with the plug-in, a few knobs away from their
-- defaults (Input at +20.4 dB, Wobble Rate at 80 %, Mix at 50 %) so that a pointer drawn off its value shows.
-- usage: ardour7-lua gui-session.lua <session folder>
io.stdout:setvbuf ("line")
local folder = arg[1]
if not create_session (folder, "gui", 48000) then error ("Ardour could not create a session in " .. folder, 0) end
local track = Session:new_audio_track (2, 2, nil, 1, "Tape", ARDOUR.PresentationInfo.max_order,
                                       ARDOUR.TrackMode.Normal, true):front ()
local insert = ARDOUR.LuaAPI.new_plugin (Session, "Quarn Tape Machine", ARDOUR.PluginType.VST3, "")
if insert:isnil () then error ("Ardour did not find the plug-in", 0) end
track:add_processor_by_index (insert, 0, nil, true)
for index, value in pairs ({ [0] = 0.9, [10] = 0.8, [13] = 0.5 }) do
	ARDOUR.LuaAPI.set_processor_param (insert, index, value)
end
Session:save_state ("", false, false, false, false, false)
print ("session ready")
close_session ()
