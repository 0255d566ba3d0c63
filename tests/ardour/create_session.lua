-- First run: a new session with a stereo track, ACE Noise feeding OrvaneEQ,
-- the plug-in's programs listed by their names, the last one chosen, a few
-- parameters set, audio rolled through it, the session saved, and every
-- parameter value written to a file for the second run to compare.
--   ardour7-lua create_session.lua VST_DIR SESSION_DIR VALUES_FILE
local vst_dir, session_dir, values_file = arg[1], arg[2], arg[3]
local s = dofile(debug.getinfo(1, "S").source:match("^@(.*/)") .. "session_steps.lua").new("ardour-test")
local check = s.check

ARDOUR.config():set_plugin_path_lxvst(vst_dir)
check(create_session(session_dir, "orvaneeq", 48000), "create the session")
local eq = ARDOUR.LuaAPI.new_plugin(Session, "OrvaneEQ", ARDOUR.PluginType.LXVST, "")
local track = s.noise_track_with(eq, "OrvaneEQ found by Ardour's VST index")

-- Ardour lists a plug-in's programs by name only when the plug-in says which
-- interface version it speaks; otherwise they are "Preset 0" to "Preset 63".
local plugin = eq:to_insert():plugin(0)
local function program(name) return s.factory_preset(plugin, name) end
for _, name in ipairs({ "Init Flat Reference", "Underwater Deep Filter" }) do
  check(program(name), "program \"" .. name .. "\" listed by name")
end
check(not program("Preset 0"), "no program listed by number")
-- The last program, chosen through Ardour's program list: the chunk saved
-- below must carry it (the shell checks "OEQ1:63:").
check(plugin:load_preset(program("Underwater Deep Filter")), "choose program 63")

-- Band 1 on as a 48 dB high-pass, band 3 a cut, TUBE, output and mix moved.
local settings = { [0] = 1.0, [2] = 0.5, [4] = 0.6, [5] = 0.3, [20] = 1.0, [26] = 0.2, [27] = 0.65,
                   [81] = 0.8, [82] = 0.45, [83] = 1.0 }
for id, value in pairs(settings) do
  check(ARDOUR.LuaAPI.set_processor_param(eq, id, value), "set parameter " .. id)
end

local rolled, level = s.roll(track, 1500000, 24000)
s.write_values(eq, values_file)
check(Session:save_state("", false, false, false, false, false) == 0, "save the session")
print(string.format("ardour-test: session made, %d samples rolled, track peak %.1f dBFS", rolled, level))
close_session()
