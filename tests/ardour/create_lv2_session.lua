-- First run with the LV2 bundle: a new session with a stereo track, ACE Noise
-- feeding OrvaneEQ (found through LV2_PATH by its URI), the factory presets
-- listed by their names, the last one loaded, a few parameters set to plain
-- values, audio rolled through it, the session saved, and every parameter
-- value written to a file for the second run to compare.
--   ardour7-lua create_lv2_session.lua PLUGIN_URI SESSION_DIR VALUES_FILE
local uri, session_dir, values_file = arg[1], arg[2], arg[3]
local s = dofile(debug.getinfo(1, "S").source:match("^@(.*/)") .. "session_steps.lua").new("ardour-lv2-test")
local check = s.check

check(create_session(session_dir, "orvaneeq", 48000), "create the session")
local eq = ARDOUR.LuaAPI.new_plugin(Session, uri, ARDOUR.PluginType.LV2, "")
local track = s.noise_track_with(eq, "OrvaneEQ found by Ardour's LV2 world")

local plugin = eq:to_insert():plugin(0)
local function preset(name) return s.factory_preset(plugin, name) end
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

local rolled, level = s.roll(track, 1500000, 24000)
s.write_values(eq, values_file)
-- The ports hold floats: 0.8 comes back as the float nearest to it.
for id, value in pairs(settings) do
  local now = ARDOUR.LuaAPI.get_processor_param(eq, id)
  check(math.abs(now - value) <= 1e-6 * math.max(1, math.abs(value)),
        "parameter " .. id .. " reads back as set (" .. now .. ")")
end
check(Session:save_state("", false, false, false, false, false) == 0, "save the session")
print(string.format("ardour-lv2-test: session made, %d samples rolled, track peak %.1f dBFS", rolled, level))
close_session()
