-- Second run with the LV2 bundle: the saved session loaded again; OrvaneEQ's
-- parameters read back through Ardour must be the values the first run saw,
-- and audio must roll through the restored instance. The session is saved
-- once more under another name, so the shell can compare the states.
--   ardour7-lua reload_lv2_session.lua PLUGIN_URI SESSION_DIR VALUES_FILE
local uri, session_dir, values_file = arg[1], arg[2], arg[3]

local s = dofile(debug.getinfo(1, "S").source:match("^@(.*/)") .. "session_steps.lua").new("ardour-lv2-test")
local check = s.check

check(load_session(session_dir, "orvaneeq"), "load the session")
local track, eq = s.loaded_track_and_eq()
check(eq:to_insert():plugin(0):unique_id() == uri, "the LV2 plug-in, by its URI")
local passed, failed = s.compare_values(eq, values_file)
s.roll(track, 1000000, 12000, true)

check(Session:save_state("reloaded", false, false, false, false, false) == 0, "save the reloaded session")
close_session()
print(string.format("ardour-lv2: %d passed, %d failed", passed, failed))
os.exit(failed == 0 and passed == 90 and 0 or 1)
