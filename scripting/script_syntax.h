#pragma once
// Compiling a script without running it: what `varnok check` and the packer
// use to refuse a script with a syntax error before anything runs it.
#include <string>
#include <string_view>

namespace Varnok::Lua {

// Empty when `text` compiles as a Lua chunk; otherwise the interpreter's
// message, which starts with `chunkName` and the line ("levels/ogre_pass.lua:14:
// '=' expected near 'x'").
std::string SyntaxError(std::string_view text, const std::string& chunkName);

}  // namespace Varnok::Lua
