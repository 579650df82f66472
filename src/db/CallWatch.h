// Lets the program show that it is waiting for the server: a function called as each database call
// starts (connect, query, statement, describe), on the thread that makes the call. The data layer
// knows nothing of windows; the program installs what the user sees.
#pragma once

namespace db {

using CallWatcher = void (*)();

// Installs the watcher (nullptr: none); the last one installed is called.
void setCallWatcher(CallWatcher watcher);
// Called by the data layer as a call to the server starts.
void noteServerCall();

} // namespace db
