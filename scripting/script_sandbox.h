#pragma once
// The standard library that level and menu scripts get. Scripts are
// downloaded content: they reach the process and the disk only through
// `API` (files through API.Misc's confined functions), never through the
// interpreter's own libraries.
struct lua_State;

namespace Varnok::Lua {

// Opens the reduced standard library in a new interpreter:
// - base, coroutine, table, string, math and bit as they are, except that
//   dofile and loadfile are gone and load/loadstring compile text only
//   (precompiled bytecode is refused: it can break the interpreter), and
//   string.find/match/gmatch/gsub are ours, with a step budget (the
//   instruction hook cannot stop a search that runs in C), and math's
//   trigonometry is the portable one (scripting/lua_portable_math.h);
// - os with time, date, clock and difftime only;
// - debug with traceback only;
// - jit with its version facts only (the compiler is off, see ScriptLimits);
// - package without loadlib and without preloaded native modules (ffi);
//   the module loader is installed by the host.
// io, ffi and the rest of os and debug are not reachable, not even through
// require or package.loaded.
void OpenScriptLibraries(lua_State* L);

}  // namespace Varnok::Lua
