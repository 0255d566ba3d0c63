-- First run with the LV2 bundle: a new session with a stereo track, ACE Noise
-- feeding OrvaneEQ (found through LV2_PATH by its URI), the factory presets
-- listed by their names, the last one loaded, a few parameters set to plain
-- values, audio rolled through it, the session saved, and every parameter
-- value written to a file for the second run to compare.
--   ardour7-lua create_lv2_session.lua PLUGIN_URI SESSION_DIR VALUES_FILE
local uri, session_dir, values_file = arg[1], arg[2], arg[3]

local function check(ok, what)
  if not ok then print("ardour-lv2-test: FAILED: " .. what); os.exit(1) end
end

check(create_session(session_dir, "orvaneeq", 48000), "create the session")
local tracks = Session:new_audio_track(2, 2, nil, 1, "EQ", ARDOUR.PresentationInfo.max_order,
                                       ARDOUR.TrackMode.Normal, true)
local track = tracks:front()
check(track and track:n_inputs():n_audio() == 2, "a stereo track")
local noise = ARDOUR.LuaAPI.new_luaproc(Session, "ACE Noise")
check(not noise:isnil(), "the noise generator")
local eq = ARDOUR.LuaAPI.new_plugin(Session, uri, ARDOUR.PluginType.LV2, "")
check(not eq:isnil(), "OrvaneEQ found by Ardour's LV2 world")
check(track:add_processor_by_index(noise, 0, nil, true) == 0, "insert the noise generator")
check(track:add_processor_by_index(eq, 1, nil, true) == 0, "insert OrvaneEQ")

local plugin = eq:to_insert():plugin(0)
local function preset(name)
  local found = plugin:preset_by_label(name)
  return found and found.valid and not found.user and found or nil
end
for _, name in ipairs({ "Init Flat Reference", "Master Clarity & Air", "Underwater Deep Filter" }) do
  check(preset(name), "preset \"" .. name .. "\" listed by name")
end
check(plugin:load_preset(preset("Underwater Deep Filter")), "load the last preset")

-- Plain values, as the ports take them: band 1 a 48 dB high-pass at 41 Hz,
-- band 3 a 6.5 dB cut at 2.5 kHz, CONSOLE, mix and output moved.
local settings = { [0] = 1, [2] = 3, [4] = 3, [5] = 41.0, [20] = 1, [25] = 2500.0, [26] = -6.5,
                   [27] = 2.25, [81] = 0.8, [82] = -3.0, [83] = 1 }
for id, value in pairs(settings) do
  check(ARDOUR.LuaAPI.set_processor_param(eq, id, value), "set parameter " .. id)
end

Session:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep(1500000)
local rolled = Session:transport_sample()
Session:request_stop(false, false, ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep(300000)
check(rolled > 24000, "the transport rolled (" .. rolled .. " samples)")
local level = track:peak_meter():meter_level(0, ARDOUR.MeterType.MeterPeak)
check(level > -60 and level < 20, "audio came out of the track (" .. level .. " dBFS)")

local out = io.open(values_file, "w")
for id = 0, 89 do
  local value = ARDOUR.LuaAPI.get_processor_param(eq, id)
  out:write(string.format("%d %.9g\n", id, value))
end
out:close()
-- The ports hold floats: 0.8 comes back as the float nearest to it.
for id, value in pairs(settings) do
  local now = ARDOUR.LuaAPI.get_processor_param(eq, id)
  check(math.abs(now - value) <= 1e-6 * math.max(1, math.abs(value)),
        "parameter " .. id .. " reads back as set (" .. now .. ")")
end
check(Session:save_state("", false, false, false, false, false) == 0, "save the session")
print(string.format("ardour-lv2-test: session made, %d samples rolled, track peak %.1f dBFS", rolled, level))
close_session()
