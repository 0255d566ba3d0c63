-- The steps the Ardour tests share, for the VST 2 and the LV2 build alike:
-- loaded by each script from beside itself with
--   local steps = dofile(debug.getinfo(1, "S").source:match("^@(.*/)") .. "session_steps.lua")
--   local s = steps.new("ardour-test")
-- Every failure prints "<name>: FAILED: <what>" and ends the run with 1.
local steps = {}

function steps.new(name)
  local s = {}

  function s.check(ok, what)
    if not ok then print(name .. ": FAILED: " .. what); os.exit(1) end
  end

  -- A new session with a stereo track "EQ": ACE Noise feeding `eq`.
  function s.noise_track_with(eq, found)
    local tracks = Session:new_audio_track(2, 2, nil, 1, "EQ", ARDOUR.PresentationInfo.max_order,
                                           ARDOUR.TrackMode.Normal, true)
    local track = tracks:front()
    s.check(track and track:n_inputs():n_audio() == 2, "a stereo track")
    local noise = ARDOUR.LuaAPI.new_luaproc(Session, "ACE Noise")
    s.check(not noise:isnil(), "the noise generator")
    s.check(not eq:isnil(), found)
    s.check(track:add_processor_by_index(noise, 0, nil, true) == 0, "insert the noise generator")
    s.check(track:add_processor_by_index(eq, 1, nil, true) == 0, "insert OrvaneEQ")
    return track
  end

  -- The plug-in's factory preset (a program of the VST 2 build) by name.
  function s.factory_preset(plugin, label)
    local found = plugin:preset_by_label(label)
    return found and found.valid and not found.user and found or nil
  end

  -- Rolls the transport for `us` microseconds; checks that at least
  -- `at_least` samples rolled and that audio came out of the track (a
  -- reloaded one when `again`).
  function s.roll(track, us, at_least, again)
    Session:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
    ARDOUR.LuaAPI.usleep(us)
    local rolled = Session:transport_sample()
    Session:request_stop(false, false, ARDOUR.TransportRequestSource.TRS_UI)
    ARDOUR.LuaAPI.usleep(300000)
    s.check(rolled > at_least, "the transport rolled" .. (again and " again" or "") .. " (" .. rolled .. " samples)")
    local level = track:peak_meter():meter_level(0, ARDOUR.MeterType.MeterPeak)
    s.check(level > -60 and level < 20,
            "audio came out of the " .. (again and "reloaded " or "") .. "track (" .. level .. " dBFS)")
    return rolled, level
  end

  -- Every parameter's value as "<id> <%.9g>" lines, for the second run.
  function s.write_values(eq, file)
    local out = io.open(file, "w")
    for id = 0, 89 do
      out:write(string.format("%d %.9g\n", id, ARDOUR.LuaAPI.get_processor_param(eq, id)))
    end
    out:close()
  end

  -- The loaded session's track "EQ" and the OrvaneEQ on it.
  function s.loaded_track_and_eq()
    local track = Session:route_by_name("EQ")
    s.check(not track:isnil(), "the track is there")
    local eq = nil
    local i = 0
    while true do
      local p = track:nth_plugin(i)
      if p:isnil() then break end
      if p:display_name() == "OrvaneEQ" then eq = p end
      i = i + 1
    end
    s.check(eq, "OrvaneEQ is on the track")
    return track, eq
  end

  -- Compares the parameters with the first run's file; the counts of
  -- matching and differing values.
  function s.compare_values(eq, file)
    local passed, failed = 0, 0
    for line in io.lines(file) do
      local id, saved = line:match("^(%d+) (%S+)$")
      local now = string.format("%.9g", ARDOUR.LuaAPI.get_processor_param(eq, tonumber(id)))
      if now == saved then
        passed = passed + 1
      else
        failed = failed + 1
        print(name .. ": parameter " .. id .. " was " .. saved .. ", is " .. now)
      end
    end
    return passed, failed
  end

  return s
end

return steps
