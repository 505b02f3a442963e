/*
 * Feeds malformed resource scripts to the parser and compares the whole error message, including
 * the file and line it blames. A table of short scripts goes row by row through ParseError, whose
 * result is matched as text, so a change of wording in the parser has to be made here too. Two
 * further tests cover what a table row cannot show: what a script object holds after a failed
 * parse, and an expression nested far too deeply.
 */
#include <gtest/gtest.h>

#include <string>

#include "standin/rc/ResourceScript.h"
#include "tests/standin/rc/RcTestSupport.h"

namespace standin::rc {
namespace {

using testing::ParseError;

struct Rejected {
  const char* name;
  const char* text;
  const char* error;  // the whole message
};

TEST(RcScriptError, RejectsWithFileAndLineFromTheMarkers) {
  // A marker numbers the line after it, not itself. After `# 5` the blank line is 5 and the bad
  // word is on 6; after `# 1` STRINGTABLE is 1, BEGIN is 2 and the unterminated string is 3. Text
  // with no marker counts from 1 under the name <script>, so two blank lines put the statement on
  // 3. In the messages LANGUAGE 9, 1 becomes 0x0409: the second number shifted left by 10 bits,
  // plus the first.
  const Rejected cases[] = {
      {"unknown statement", "# 5 \"plugins/ferry/ferry.rc\"\n\nACCELERATORS_X BEGIN END\n",
       "plugins/ferry/ferry.rc:6: unknown statement 'ACCELERATORS_X'"},
      {"unsupported resource", "# 1 \"a.rc\"\n1 MENU\nBEGIN\nEND\n",
       "a.rc:1: MENU resources are not supported (only STRINGTABLE, DIALOG and DIALOGEX)"},
      {"unterminated string", "# 1 \"a.rc\"\nSTRINGTABLE\nBEGIN\n  1 \"abc\nEND\n",
       "a.rc:3: unterminated string"},
      {"duplicate string id",
       "# 1 \"a.rc\"\nLANGUAGE 9, 1\nSTRINGTABLE BEGIN\n 7 \"a\"\nEND\nSTRINGTABLE BEGIN 7 \"b\" END\n",
       "a.rc:5: string 7 is defined twice in language 0x0409 (first at a.rc:3)"},
      {"duplicate dialog", "# 1 \"a.rc\"\n1 DIALOG 0,0,1,1 BEGIN END\n1 DIALOGEX 0,0,1,1 BEGIN END\n",
       "a.rc:2: dialog 1 is defined twice in language 0x0000 (first at a.rc:1)"},
      {"string id out of range", "# 1 \"a.rc\"\nSTRINGTABLE BEGIN 65536 \"x\" END\n",
       "a.rc:1: string id 65536 is out of range (0..65535)"},
      {"undefined macro", "# 1 \"a.rc\"\nSTRINGTABLE BEGIN IDS_MISSING \"x\" END\n",
       "a.rc:1: 'IDS_MISSING' is not a number (an undefined macro?)"},
      {"invalid UTF-8", "# 1 \"a.rc\"\n#pragma code_page(65001)\nSTRINGTABLE BEGIN 1 \"\xC3(\" END\n",
       "a.rc:2: invalid UTF-8 in a string (code page 65001)"},
      {"unknown escape", "# 1 \"a.rc\"\nSTRINGTABLE BEGIN 1 \"\\q\" END\n",
       "a.rc:1: unknown escape '\\q' in a string"},
      {"unknown code page", "# 1 \"a.rc\"\n#pragma code_page(1251)\n",
       "a.rc:1: unsupported code page '1251' (65001 or 1252)"},
      {"directive left over", "# 1 \"a.rc\"\n#define X 1\n",
       "a.rc:1: unexpected preprocessor directive '#define' (resource scripts are read after the C "
       "preprocessor "
       "has run)"},
      {"unknown control", "# 1 \"a.rc\"\n1 DIALOGEX 0,0,1,1\nBEGIN\n  SLIDER \"x\", 1, 0,0,1,1\nEND\n",
       "a.rc:3: expected a control statement or END, found 'SLIDER'"},
      {"unknown dialog option", "# 1 \"a.rc\"\n1 DIALOGEX 0,0,1,1\nTITLE \"x\"\nBEGIN\nEND\n",
       "a.rc:2: unknown dialog option 'TITLE'"},
      {"missing END", "# 1 \"a.rc\"\nSTRINGTABLE\nBEGIN\n  1 \"x\"\n",
       "a.rc:4: missing END of the STRINGTABLE at a.rc:1"},
      {"missing comma", "# 1 \"a.rc\"\n1 DIALOGEX 0,0,1,1\nBEGIN\n  LTEXT \"x\" 1, 0,0,1,1\nEND\n",
       "a.rc:3: expected ',' in LTEXT, found '1'"},
      {"help id in a DIALOG", "# 1 \"a.rc\"\n1 DIALOG 0,0,1,1\nBEGIN\n  EDITTEXT 1, 0,0,1,1, 0, 0, 9\nEND\n",
       "a.rc:3: a control's help id needs DIALOGEX"},
      {"coordinate out of range", "# 1 \"a.rc\"\n1 DIALOGEX 0,0,40000,1 BEGIN END\n",
       "a.rc:1: dialog width 40000 is out of range (-32768..32767)"},
      {"leading zero", "# 1 \"a.rc\"\nSTRINGTABLE BEGIN 010 \"x\" END\n",
       "a.rc:1: number '010' has a leading 0 (octal is not accepted; write it in decimal or 0x hex)"},
      {"too large", "# 1 \"a.rc\"\nSTRINGTABLE BEGIN 0x100000000 \"x\" END\n",
       "a.rc:1: number 0x100000000 does not fit in 32 bits"},
      {"unexpected character", "# 1 \"a.rc\"\nSTRINGTABLE BEGIN 1 * 2 \"x\" END\n", "a.rc:1: unexpected '*'"},
      {"included file", "# 1 \"a.rc\"\n# 1 \"inc.h\" 1\n\n1 DIALOG 0, 0, 1 BEGIN END\n# 2 \"a.rc\" 2\n",
       "inc.h:2: expected ',' after the dialog's width, found 'BEGIN'"},
      {"back from the include", "# 1 \"a.rc\"\n# 1 \"inc.h\" 1\n\n# 2 \"a.rc\" 2\nBAD\n",
       "a.rc:2: unknown statement 'BAD'"},
      {"#line and escaped path", "#line 7 \"C:\\\\kiv\\\\a.rc\"\nSTRINGTABLE END\n",
       "C:\\kiv\\a.rc:7: expected BEGIN after STRINGTABLE, found 'END'"},
      {"before any marker", "\n\nSTRINGTABLE BEGIN 1 2 END\n",
       "<script>:3: expected the text of string 1, found '2'"},
  };
  for (const Rejected& c : cases) {
    SCOPED_TRACE(c.name);
    // A mismatch is recorded without ending the loop, so one run reports all the rows that differ,
    // and the trace tells them apart.
    EXPECT_EQ(ParseError(c.text), c.error);
  }
}

TEST(RcScriptError, AFailedParseAddsNothing) {
  ResourceScript script;
  std::string error;
  ASSERT_TRUE(script.Parse("STRINGTABLE BEGIN 1 \"one\" END\n", &error)) << error;
  // The bad word comes last, so the parser meets a valid string and a valid dialog before it
  // fails, and both must be dropped. Null for the error means the message is not wanted.
  EXPECT_FALSE(script.Parse("STRINGTABLE BEGIN 2 \"two\" END\n1 DIALOG 0,0,1,1 BEGIN END\nBAD", nullptr));
  EXPECT_EQ(script.FindString(2, 0), nullptr);
  EXPECT_TRUE(script.Dialogs().empty());
  EXPECT_NE(script.FindString(1, 0), nullptr);
  // Duplicates are checked against what earlier Parse calls on this object added, not just within
  // one text.
  EXPECT_FALSE(
      script.Parse("STRINGTABLE BEGIN 1 \"again\" END\n", &error));  // still a duplicate of the first
}

TEST(RcScriptError, DeepNestingIsRefusedNotOverflowed) {
  // The parentheses balance, so depth is the only thing to object to. A parser that called itself
  // once per parenthesis without a limit would need 100000 nested calls here and could run out of
  // stack.
  const std::string deep =
      "STRINGTABLE BEGIN " + std::string(100000, '(') + "1" + std::string(100000, ')') + " \"x\" END\n";
  EXPECT_EQ(ParseError(deep), "<script>:1: expression nested too deeply");
}

}  // namespace
}  // namespace standin::rc
