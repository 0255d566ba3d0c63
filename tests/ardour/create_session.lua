-- First run: a new session with a stereo track, ACE Noise feeding OrvaneEQ,
-- the plug-in's programs listed by their names, the last one chosen, a few
-- parameters set, audio rolled through it, the session saved, and every
-- parameter value written to a file for the second run to compare.
--   ardour7-lua create_session.lua VST_DIR SESSION_DIR VALUES_FILE
local vst_dir, session_dir, values_file = arg[1], arg[2], arg[3]

local function check(ok, what)
  if not ok then print("ardour-test: FAILED: " .. what); os.exit(1) end
end

ARDOUR.config():set_plugin_path_lxvst(vst_dir)
check(create_session(session_dir, "orvaneeq", 48000), "create the session")

local tracks = Session:new_audio_track(2, 2, nil, 1, "EQ", ARDOUR.PresentationInfo.max_order,
                                       ARDOUR.TrackMode.Normal, true)
local track = tracks:front()
check(track and track:n_inputs():n_audio() == 2, "a stereo track")
local noise = ARDOUR.LuaAPI.new_luaproc(Session, "ACE Noise")
check(not noise:isnil(), "the noise generator")
local eq = ARDOUR.LuaAPI.new_plugin(Session, "OrvaneEQ", ARDOUR.PluginType.LXVST, "")
check(not eq:isnil(), "OrvaneEQ found by Ardour's VST index")
check(track:add_processor_by_index(noise, 0, nil, true) == 0, "insert the noise generator")
check(track:add_processor_by_index(eq, 1, nil, true) == 0, "insert OrvaneEQ")

-- Ardour lists a plug-in's programs by name only when the plug-in says which
-- interface version it speaks; otherwise they are "Preset 0" to "Preset 63".
local plugin = eq:to_insert():plugin(0)
local function program(name)
  local found = plugin:preset_by_label(name)
  return found and found.valid and not found.user and found or nil
end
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
check(Session:save_state("", false, false, false, false, false) == 0, "save the session")
print(string.format("ardour-test: session made, %d samples rolled, track peak %.1f dBFS", rolled, level))
close_session()
