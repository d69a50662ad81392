-- Shared by the check's steps. Each step runs in its own ardour7-lua process (the Dummy
-- backend, no audio device) and reports what it saw as "RESULT key value" lines on stdout,
-- which the shell driver reads.

io.stdout:setvbuf("no")

function env(name)
  local v = os.getenv(name)
  if v == nil or v == "" then error("missing environment variable " .. name) end
  return v
end

function result(key, value)
  print(string.format("RESULT %s %s", key, tostring(value)))
end

function start_engine()
  local backend = AudioEngine:set_backend("None (Dummy)", "", "")
  assert(backend ~= nil, "no Dummy backend")
  backend:set_device_name("Silence")
  AudioEngine:set_sample_rate(48000)
  assert(AudioEngine:start(false) == 0, "the audio engine did not start")
end

function only_track(s)
  local found
  for t in s:get_tracks():iter() do
    assert(found == nil, "more than one track")
    found = t
  end
  assert(found ~= nil, "no track")
  return found
end

function plugin_type(format)
  if format == "VST3" then return ARDOUR.PluginType.VST3 end
  if format == "LV2" then return ARDOUR.PluginType.LV2 end
  error("unknown format " .. format)
end

-- The checked parameters: host ID, name, normalised value to set. Circuit Type's range is
-- 0..23 in real units, so index 1 is 1/23.
checked_parameters = {
  { id = "GAIN", name = "Gain",         value = 0.85 },
  { id = "VOL",  name = "Volume",       value = 0.7 },
  { id = "BASS", name = "Bass",         value = 0.3 },
  { id = "HQ",   name = "HQ",           value = 1.0 },
  { id = "MODS", name = "Circuit Type", value = 1.0 / 23.0 },
}

-- The first Quarrion insert on the track.
function find_insert(track)
  local i = 0
  while true do
    local proc = track:nth_plugin(i)
    if proc:isnil() then return nil end
    local pi = proc:to_insert()
    if not pi:isnil() and pi:plugin(0):name() == "Quarrion" then return proc end
    i = i + 1
  end
end

-- The control Ardour shows for a parameter: a plug-in port for VST3, a patch property
-- control for LV2 (JUCE exposes LV2 parameters as patch properties, not as ports).
function host_control(proc, format, entry)
  local pi = proc:to_insert()
  if format == "VST3" then
    local plugin = pi:plugin(0)
    for i = 0, plugin:parameter_count() - 1 do
      if plugin:parameter_is_control(i) and plugin:parameter_label(i) == entry.name then
        return pi:to_automatable():automation_control(
          Evoral.Parameter(ARDOUR.AutomationType.PluginAutomation, 0, i), false)
      end
    end
  else
    local automatable = pi:to_automatable()
    for prm in automatable:all_automatable_params():iter() do
      local c = automatable:automation_control(prm, false)
      if not c:isnil() and c:name():match(":" .. entry.id .. "$") then return c end
    end
  end
  error("no host control for " .. entry.name)
end

function report_set_values()
  for _, entry in ipairs(checked_parameters) do
    result("set." .. entry.id, string.format("%.6f", entry.value))
  end
end

function report_controls(proc, format)
  for _, entry in ipairs(checked_parameters) do
    result("control." .. entry.id, string.format("%.6f", host_control(proc, format, entry):get_value()))
  end
end

function report_latency(when, track, proc)
  result("latency." .. when .. ".plugin", proc:to_insert():signal_latency())
  result("latency." .. when .. ".track", track:signal_latency())
end

-- One export of the whole test region through the master bus, as float WAV.
function export_range(s, folder, name, length)
  local ex = s:simple_export()
  ex:set_folder(folder)
  ex:set_name(name)
  ex:set_range(0, length)
  assert(ex:set_preset(env("QCHECK_EXPORT_PRESET")), "export preset not found")
  local ok = ex:run_export()
  result("export.ok", ok)
end

-- What both steps end with: the controls and the latency around one export, then the session
-- saved (`snapshot` "" is the session's own file, `saved_as` the name the driver reads it by)
-- and closed. Saved is what counts: ardour7-lua now and then crashes while closing.
function export_save_close(s, track, proc, format, export_name, snapshot, saved_as, step, length)
  report_controls(proc, format)
  report_latency("before_export", track, proc)
  export_range(s, env("QCHECK_EXPORT_DIR"), export_name, length)
  -- After the export as well: the fault shows when the plug-in's values change behind the host.
  report_latency("after_export", track, proc)
  s:save_state(snapshot, false, false, false, false, false)
  result("saved", saved_as)
  close_session()
  result("done", step)
end

-- What both steps start with: the engine, the session the driver names and its only track,
-- the format under test and the length to export.
function open_checked_session()
  start_engine()
  local s = load_session(env("QCHECK_SESSION_DIR"), env("QCHECK_SESSION_NAME"))
  assert(s ~= nil, "session not loaded")
  return s, only_track(s), env("QCHECK_FORMAT"), tonumber(env("QCHECK_LENGTH"))
end
