-- What the scripts that open a saved session share: a failure the test runner finds in the output, and the
-- plug-in's insert on the session's track. Each script loads it from its own folder:
--   local shared = dofile (debug.getinfo (1, "S").source:match ("^@(.*/)") .. "SessionPlugin.lua")

local shared = { pluginName = "Quarn Tape Machine" }

function shared.fail (message)
	print ("FAIL: " .. message)
	error (message, 0)
end

-- Loads the snapshot of the session in the folder and returns the plug-in's insert on the track "Tape".
function shared.openInsert (folder, snapshot)
	if not load_session (folder, snapshot) then shared.fail ("Ardour could not load the session in " .. folder) end

	local track = Session:route_by_name ("Tape")
	if track:isnil () then shared.fail ("the session has no track \"Tape\"") end

	for i = 0, 8 do
		local processor = track:nth_plugin (i)
		if processor:isnil () then break end
		if processor:display_name () == shared.pluginName then return processor end
	end
	shared.fail ("the track has no \"" .. shared.pluginName .. "\"")
end

return shared
