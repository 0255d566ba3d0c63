-- Second run: the saved session loaded again; OrvaneEQ's parameters read
-- back through Ardour must be the values the first run saw. The session is
-- saved once more under another name, so the shell can see that the program
-- came back with it.
--   ardour7-lua reload_session.lua VST_DIR SESSION_DIR VALUES_FILE
local vst_dir, session_dir, values_file = arg[1], arg[2], arg[3]

local function check(ok, what)
  if not ok then print("ardour-test: FAILED: " .. what); os.exit(1) end
end

ARDOUR.config():set_plugin_path_lxvst(vst_dir)
check(load_session(session_dir, "orvaneeq"), "load the session")
local track = Session:route_by_name("EQ")
check(not track:isnil(), "the track is there")
local eq = nil
local i = 0
while true do
  local p = track:nth_plugin(i)
  if p:isnil() then break end
  if p:display_name() == "OrvaneEQ" then eq = p end
  i = i + 1
end
check(eq, "OrvaneEQ is on the track")

local passed, failed = 0, 0
for line in io.lines(values_file) do
  local id, saved = line:match("^(%d+) (%S+)$")
  local now = string.format("%.9g", ARDOUR.LuaAPI.get_processor_param(eq, tonumber(id)))
  if now == saved then
    passed = passed + 1
  else
    failed = failed + 1
    print("ardour-test: parameter " .. id .. " was " .. saved .. ", is " .. now)
  end
end
check(Session:save_state("reloaded", false, false, false, false, false) == 0, "save the reloaded session")
close_session()
print(string.format("ardour: %d passed, %d failed", passed, failed))
os.exit(failed == 0 and passed == 90 and 0 or 1)
