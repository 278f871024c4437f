// Our string.find/match/gmatch/gsub: Lua 5.1 pattern semantics, and a step
// budget that stops a search the instruction hook could not.
#include "engine/lua/lua_patterns.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>

namespace Varnok::Testing {
namespace {

using ::testing::HasSubstr;

// A bare interpreter with our functions in `string`; the interpreter's own
// stay reachable as `native` for the comparison below.
class LuaPatterns : public ::testing::Test {
 protected:
  // The order matters: the interpreter's own functions are saved in `native` before
  // OpenBoundedPatterns puts ours into `string`; the other way round the comparison test would set
  // our functions against themselves. `show` and `collect` become globals of this state, and Eval
  // needs `show` for every expression.
  LuaPatterns() : L(luaL_newstate()) {
    luaL_openlibs(L);
    Run("native = { find = string.find, match = string.match, gmatch = string.gmatch, gsub = string.gsub }");
    EXPECT_TRUE(Engine::OpenBoundedPatterns(L));
    // Every result of a call, or its error, as one text.
    Run(R"lua(
      function show(ok, ...)
        if not ok then return "error: " .. tostring((...)) end
        local parts = {}
        for i = 1, select("#", ...) do parts[i] = tostring((select(i, ...))) end
        return table.concat(parts, ",")
      end
      function collect(...)
        local out = {}
        for a, b in ... do out[#out + 1] = tostring(a) if b ~= nil then out[#out + 1] = tostring(b) end end
        return table.concat(out, ",")
      end
    )lua");
  }
  // The state belongs to the fixture, and GoogleTest builds a fixture per test, so globals set by
  // one test never reach the next.
  ~LuaPatterns() override { lua_close(L); }

  // Compile errors and runtime errors both fail here with Lua's message. ASSERT_EQ returns from
  // Run only, so the caller still goes on to its next line after a failure.
  void Run(const std::string& code) {
    ASSERT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
  }
  // The text of `return <expression>`'s first value, or "error: ...".
  std::string Eval(const std::string& expression) {
    // The inner function lets pcall catch a runtime error, which `show` turns into "error: ...";
    // several results are joined with commas, so a find reads "5,7". A lone call after `return` is
    // a tail call, which leaves no Lua caller whose chunk position could stand before the message.
    // Only an expression that does not compile takes the "(does not run)" way out.
    const std::string code = "return show(pcall(function() return " + expression + " end))";
    if (luaL_dostring(L, code.c_str()) != 0) return std::string("(does not run) ") + lua_tostring(L, -1);
    // The text is copied before the pop, because Lua may free the string once it is off the stack.
    // The copy ends at the first zero byte.
    std::string text = lua_tostring(L, -1);
    lua_pop(L, 1);
    return text;
  }

  lua_State* L;
};

TEST_F(LuaPatterns, FindMatchGmatchAndGsubFollowLua51) {
  struct Case {
    const char* expression;
    const char* expected;
  };
  // The raw strings hand backslashes on to Lua, so "\0" is Lua's escape and not C++'s. An empty
  // match ends one before its start: an init of 10 in "abc" is cut to 4 and gives "4,3". An empty
  // match directly after a non-empty one counts too. In gsub of "hello world" with "o*", the two
  // o's, the nine other characters and the end of the text make 2 + 9 + 1 = 12 replacements.
  const Case cases[] = {
      // find: positions, captures after them, init, plain.
      {R"~(string.find("hello world", "o w"))~", "5,7"},
      {R"~(string.find("hello", "l+"))~", "3,4"},
      {R"~(string.find("hello", "xyz"))~", "nil"},
      {R"~(string.find("abc", "c", -1))~", "3,3"},
      {R"~(string.find("abc", "b", -1))~", "nil"},
      {R"~(string.find("abc", "b", -10))~", "2,2"},
      {R"~(string.find("abc", "", 10))~", "4,3"},
      {R"~(string.find("a.b", ".", 1, true))~", "2,2"},
      {R"~(string.find("a)b", ")"))~", "2,2"},  // no magic character: a plain search
      {R"~(string.find("key=val", "(%w+)=(%w+)"))~", "1,7,key,val"},
      {R"~(string.find(12345, 34))~", "3,4"},
      // match: captures, or the whole match.
      {R"~(string.match("key = value", "(%w+)%s*=%s*(%w+)"))~", "key,value"},
      {R"~(string.match("hello", "()ll()"))~", "3,5"},
      {R"~(string.match("  trim me  ", "^%s*(.-)%s*$"))~", "trim me"},
      {R"~(string.match("f(a(b)c)d", "%b()"))~", "(a(b)c)"},
      {R"~(string.match("say 'hi' now", "(['\"])(.-)%1"))~", "',hi"},
      {R"~(string.match("x = 10", "[%d]+"))~", "10"},
      {R"~(string.match("a]b", "[]]"))~", "]"},
      {R"~(string.match("-b", "[b-]"))~", "-"},
      {R"~(string.match("Hello", "[^%l]+"))~", "H"},
      {R"~(string.match("Hello", "%u%l*"))~", "Hello"},
      {R"~(string.match("x9 y", "[a-z]%d"))~", "x9"},
      {R"~(string.match("aaab", "a-b"))~", "aaab"},
      {R"~(string.match("aaa", "a-b"))~", "nil"},
      {R"~(string.match("<a><b>", "<(.-)>"))~", "a"},
      {R"~(string.match("<a><b>", "<(.*)>"))~", "a><b"},
      {R"~(string.match("color", "colou?r"))~", "color"},
      {R"~(string.match("a$b", "a$b"))~", "a$b"},  // '$' stands for itself but at the end
      {R"~(string.match("a^b", "a^b"))~", "a^b"},  // '^' too, but at the start
      {R"~(string.match("abc", "^b"))~", "nil"},
      {R"~(string.match("a\0b", "%z(.)"))~", "b"},
      {R"~(string.match("tab\there", "%s(%S+)"))~", "here"},
      {R"~(string.match("0xFF!", "%x+%p"))~", "FF!"},
      {R"~(("x=1"):match("%d"))~", "1"},  // the strings' method table is the same
      // gmatch: one match per call; '^' is no anchor; after an empty match it moves on.
      {R"~(collect(string.gmatch("one two  three", "%a+")))~", "one,two,three"},
      {R"~(collect(string.gmatch("k=v, a=b", "(%w+)=(%w+)")))~", "k,v,a,b"},
      {R"~(collect(string.gmatch("aab", "a*")))~", "aa,,"},
      {R"~(collect(string.gmatch("^a^a", "^a")))~", "^a,^a"},
      // gsub: string, table and function replacements, counts, anchors.
      {R"~(string.gsub("hello world", "(%w+)", "<%1>"))~", "<hello> <world>,2"},
      {R"~(string.gsub("hello world", "%w+", "%0 %0", 1))~", "hello hello world,1"},
      {R"~(string.gsub("abc", "%w", "%%"))~", "%%%,3"},
      {R"~(string.gsub("abc", "", "-"))~", "-a-b-c-,4"},
      {R"~(string.gsub("hello world", "o*", "-"))~", "-h-e-l-l-- -w--r-l-d-,12"},
      {R"~(string.gsub("aaa", "^a", "b"))~", "baa,1"},
      {R"~(string.gsub("aaa", "a", "b", 0))~", "aaa,0"},
      {R"~(string.gsub("$name is $age", "%$(%w+)", {name = "Ann", age = 7}))~", "Ann is 7,2"},
      {R"~(string.gsub("a b", "%w", function(c) if c == "a" then return "A" end end))~", "A b,2"},
      {R"~(string.gsub("THE (quick) fox", "%f[%a]%a+", "W"))~", "W (W) W,3"},
      {R"~(string.gsub("abc", "()", "%1"))~", "1a2b3c4,4"},
      // Malformed patterns and replacements.
      {R"~(string.find("a", "%"))~", "error: malformed pattern (ends with '%')"},
      {R"~(string.find("a", "[a"))~", "error: malformed pattern (missing ']')"},
      {R"~(string.find("a", "%f"))~", "error: missing '[' after '%f' in pattern"},
      {R"~(string.find("a", "%b"))~", "error: unbalanced pattern"},
      {R"~(string.find("a", "(a"))~", "error: unfinished capture"},
      {R"~(string.match("a", "a)"))~", "error: invalid pattern capture"},
      {R"~(string.find("a", "%1"))~", "error: invalid capture index"},
      {R"~(string.find("a", string.rep("()", 33)))~", "error: too many captures"},
      {R"~(string.gsub("a", "a", "%2"))~", "error: invalid capture index"},
      {R"~(string.gsub("a", "a", {a = {}}))~", "error: invalid replacement value (a table)"},
  };
  // EXPECT_EQ goes on after a failure, so one run shows every case that differs, each with its
  // expression.
  for (const Case& c : cases) EXPECT_EQ(Eval(c.expression), c.expected) << c.expression;
  // Only this part of the message is held fixed, so the case stands apart from the table, which
  // compares whole texts.
  EXPECT_THAT(Eval(R"~(string.gsub("a", "a", true))~"), HasSubstr("string/function/table expected"));
}

// The interpreter's own functions are Lua 5.1's: ours give the same results
// and errors over a grid of subjects and patterns.
TEST_F(LuaPatterns, AgreeWithTheInterpretersOwnFunctions) {
  // Each pair of subject and pattern runs through both sets of functions under pcall, so an error
  // is compared as text just like a result. The malformed patterns, such as "(" or "[a", are in
  // the list for that reason. An init of -2 counts from the end of the subject. `iterate` writes
  // both loop values of each match, so a missing second capture shows as "nil".
  Run(R"lua(
    subjects = { "", "a", "hello world", "  key = value  ", "f(a(b)c)d", "aaab", "THE (quick) fox",
                 "x1y22z333", "a.b-c", "[x]^$%", "a\0b\0", "x'q'xy'y", "\1\127~ \t\200" }
    patterns = { "", "a", "^a", "a$", "^$", ".", "%a+", "%A+", "%d*", "%w-", "%s?", "[%w_]+", "[^%s]+",
                 "[a-c]+", "[]x]", "[^]x]", "[%]]", "%b()", "%bxy", "%f[%w]%w+", "%f[%z]", "(a)(b)", "()a()",
                 "(h)(.-)%2", "(o).*%1", "(%w+)%s*=%s*(%w+)", "^%s*(.-)%s*$", "a-b", "a*b", "a+", "x?y?",
                 "%.", "%%", "%^", "$^", "[a-]", "%z", "((a)(b))", "(", ")", "%", "[a", "%1", "%f", "%b",
                 "[%a-z]", ".-$", "^(a*)(.-)$", "%b''", "%c+", "%C+", "%p+", "%x+", "%u%l", "[%d%s]+",
                 "[\128-\255]" }
    compared = 0
    function compare(name, a, b)
      compared = compared + 1
      if a ~= b then mismatches[#mismatches + 1] = name .. ": ours " .. a .. ", the interpreter's " .. b end
    end
    function iterate(f, s, p)
      return show(pcall(function() local out = {} for a, b in f(s, p) do out[#out + 1] = tostring(a) .. "|" .. tostring(b) end return table.concat(out, ";") end))
    end
    mismatches = {}
    for _, s in ipairs(subjects) do
      for _, p in ipairs(patterns) do
        local label = string.format("%q %q", s, p)
        for _, init in ipairs({ 1, 3, -2 }) do
          compare("find " .. label .. " " .. init, show(pcall(string.find, s, p, init)), show(pcall(native.find, s, p, init)))
          compare("match " .. label .. " " .. init, show(pcall(string.match, s, p, init)), show(pcall(native.match, s, p, init)))
        end
        compare("gmatch " .. label, iterate(string.gmatch, s, p), iterate(native.gmatch, s, p))
        for _, r in ipairs({ "<%0>", "%1-%%", "" }) do
          compare("gsub " .. label .. " " .. r, show(pcall(string.gsub, s, p, r)), show(pcall(native.gsub, s, p, r)))
        end
        compare("gsub 1 " .. label, show(pcall(string.gsub, s, p, "#", 1)), show(pcall(native.gsub, s, p, "#", 1)))
      end
    end
  )lua");
  // 13 subjects, 56 patterns and 11 comparisons for each pair make 8008. The lower bound keeps the
  // test from passing on an empty list of mismatches when hardly anything was compared, and leaves
  // room to change the grid.
  EXPECT_GT(std::stoi(Eval("compared")), 5000);
  EXPECT_EQ(Eval("table.concat(mismatches, '\\n')"), "");
}

// A search that would backtrack for minutes stops at the budget, in each of
// the four functions; linear work on a long text passes.
TEST_F(LuaPatterns, APatternThatBacktracksWithoutEndIsTooComplex) {
  // The subject has no 'b', so a plain matcher tries every way to share 26 letters among 26
  // starred items before it gives up: about 5e14 ways from the first position alone.
  Run("subject = string.rep('a', 26) pattern = string.rep('a*', 26) .. 'b'");
  // gmatch returns just an iterator; the trailing () asks it for the first match, and that is
  // where the search runs.
  for (const char* call : {"string.find(subject, pattern)", "string.match(subject, pattern)",
                           "string.gsub(subject, pattern, '')", "string.gmatch(subject, pattern)()"})
    EXPECT_THAT(Eval(call), HasSubstr("error: pattern too complex: gave up after")) << call;
  // This guards a second limit, on depth. The first 'a*' takes all four letters and the other 599
  // match nothing, so there is no backtracking to use up steps, but each item is matched inside
  // the one before it.
  EXPECT_THAT(Eval("string.find('aaaa', string.rep('a*', 600))"), HasSubstr("error: pattern too complex: items nested"));
  // The subject has 800000 characters and 200000 runs of two spaces, each run one match. Many
  // short matches over a long text must not add up to a refusal.
  EXPECT_EQ(Eval("select(2, string.gsub(string.rep('ab  ', 200000), '%s+', ''))"), "200000");
  // One item that repeats 500000 times is neither deep nesting nor backtracking, so it must pass
  // both limits.
  EXPECT_EQ(Eval("#string.match(string.rep('x', 500000) .. 'y', '(x*)y')"), "500000");
}

}  // namespace
}  // namespace Varnok::Testing
