-- Step 2: insert the plug-in, set the checked values, export, save.
dofile(os.getenv("QCHECK_DIR") .. "/common.lua")

local s, track, format, length = open_checked_session()

local proc = ARDOUR.LuaAPI.new_plugin(s, "Quarrion", plugin_type(format), "")
assert(not proc:isnil(), "Quarrion (" .. format .. ") not found")
track:add_processor_by_index(proc, 0, nil, true)
-- Let the plug-in run before it is touched, as it does when a user inserts it.
ARDOUR.LuaAPI.usleep(300000)

for _, entry in ipairs(checked_parameters) do
  host_control(proc, format, entry):set_value(entry.value, PBD.GroupControlDisposition.NoGroup)
end
ARDOUR.LuaAPI.usleep(300000)

report_set_values()
export_save_close(s, track, proc, format, "first", "", "check", "first", length)
