-- Step 3: reopen the saved session in a new process, read what Ardour sees, export again,
-- and save a copy of the session so the driver can read the state the reopened plug-in holds.
dofile(os.getenv("QCHECK_DIR") .. "/common.lua")

local s, track, format, length = open_checked_session()
local proc = find_insert(track)
assert(proc ~= nil, "the reopened session has no Quarrion insert")
ARDOUR.LuaAPI.usleep(300000)

-- A new snapshot, leaving the file saved by the previous step as it was.
export_save_close(s, track, proc, format, "reopened", "reopened", "reopened", "reopen", length)
