-- Second run with the LV2 bundle: the saved session loaded again; OrvaneEQ's
-- parameters read back through Ardour must be the values the first run saw,
-- and audio must roll through the restored instance. The session is saved
-- once more under another name, so the shell can compare the states.
--   ardour7-lua reload_lv2_session.lua PLUGIN_URI SESSION_DIR VALUES_FILE
local uri, session_dir, values_file = arg[1], arg[2], arg[3]

local function check(ok, what)
  if not ok then print("ardour-lv2-test: FAILED: " .. what); os.exit(1) end
end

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
check(eq:to_insert():plugin(0):unique_id() == uri, "the LV2 plug-in, by its URI")

local passed, failed = 0, 0
for line in io.lines(values_file) do
  local id, saved = line:match("^(%d+) (%S+)$")
  local now = string.format("%.9g", ARDOUR.LuaAPI.get_processor_param(eq, tonumber(id)))
  if now == saved then
    passed = passed + 1
  else
    failed = failed + 1
    print("ardour-lv2-test: parameter " .. id .. " was " .. saved .. ", is " .. now)
  end
end

Session:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep(1000000)
local rolled = Session:transport_sample()
Session:request_stop(false, false, ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep(300000)
check(rolled > 12000, "the transport rolled again (" .. rolled .. " samples)")
local level = track:peak_meter():meter_level(0, ARDOUR.MeterType.MeterPeak)
check(level > -60 and level < 20, "audio came out of the reloaded track (" .. level .. " dBFS)")

check(Session:save_state("reloaded", false, false, false, false, false) == 0, "save the reloaded session")
close_session()
print(string.format("ardour-lv2: %d passed, %d failed", passed, failed))
os.exit(failed == 0 and passed == 90 and 0 or 1)
