-- Second run: the saved session loaded again; OrvaneEQ's parameters read
-- back through Ardour must be the values the first run saw. The session is
-- saved once more under another name, so the shell can see that the program
-- came back with it.
--   ardour7-lua reload_session.lua VST_DIR SESSION_DIR VALUES_FILE
local vst_dir, session_dir, values_file = arg[1], arg[2], arg[3]

local s = dofile(debug.getinfo(1, "S").source:match("^@(.*/)") .. "session_steps.lua").new("ardour-test")
local check = s.check

ARDOUR.config():set_plugin_path_lxvst(vst_dir)
check(load_session(session_dir, "orvaneeq"), "load the session")
local _, eq = s.loaded_track_and_eq()
local passed, failed = s.compare_values(eq, values_file)
check(Session:save_state("reloaded", false, false, false, false, false) == 0, "save the reloaded session")
close_session()
print(string.format("ardour: %d passed, %d failed", passed, failed))
os.exit(failed == 0 and passed == 90 and 0 or 1)
