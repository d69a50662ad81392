-- Step 1: a new session with one mono track holding one region. ardour7-lua cannot import
-- audio, so the region is a bounce of silence; the driver then replaces its file with the
-- test signal, before any later step opens the session.
dofile(os.getenv("QCHECK_DIR") .. "/common.lua")

start_engine()
local dir, name = env("QCHECK_SESSION_DIR"), env("QCHECK_SESSION_NAME")
local length = tonumber(env("QCHECK_LENGTH"))
local s = create_session(dir, name, 48000)
assert(s ~= nil, "session not created")

local tracks = s:new_audio_track(1, 2, nil, 1, "Guitar", ARDOUR.PresentationInfo.max_order,
                                 ARDOUR.TrackMode.Normal, true)
local track
for t in tracks:iter() do track = t end
local region = track:bounce_range(0, length, ARDOUR.InterThreadInfo(), track:main_outs(), false,
                                  "signal", false)
assert(not region:isnil(), "bounce failed")
track:playlist():add_region(region, Temporal.timepos_t(0), 1, false, 0, 0, false)
result("source", region:source(0):to_filesource():path())
s:save_state("", false, false, false, false, false)
result("saved", "setup")
close_session()
result("done", "setup")
