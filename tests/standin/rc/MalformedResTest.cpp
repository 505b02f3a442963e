// Resource files that windres never writes: every fault is a clear error that names what and where, never
// a read past the end, and a failed read keeps what the reader held.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "standin/rc/ResFile.h"
#include "tests/standin/rc/ResTestSupport.h"

namespace standin::rc {
namespace malformed_res_test {

using testing::Bytes;
using testing::Entry;
using testing::File;
using testing::ReadError;

// A DIALOG template with no controls: style, extended style, count, rectangle, no menu, class or caption.
std::vector<uint8_t> PlainDialog(uint32_t style = 0) {
  // Two styles of 4 bytes and eight words make 24 bytes. With style 0x40, DS_SETFONT, a font must
  // follow, and the reader misses it at byte 24.
  return Bytes().DWord(style).DWord(0).Word(0).Word(0).Word(0).Word(0).Word(0).Word(0).Word(0).Word(0).Get();
}

// A DIALOGEX template whose header announces `count` controls, followed by one control whose creation
// data counts `extra` bytes (none follow).
std::vector<uint8_t> ExtendedDialog(uint16_t count, uint16_t extra) {
  Bytes dialog;
  // The words 1 and 0xFFFF mark an extended template. Help id, extended style and style come
  // before the count, the reverse of the plain template's order of styles.
  dialog.Word(1).Word(0xFFFF).DWord(0).DWord(0).DWord(0).Word(count).Word(0).Word(0).Word(0).Word(0);
  dialog.Word(0).Word(0).Word(0);                                     // menu, class, caption: 32 bytes
  dialog.DWord(0).DWord(0).DWord(0).Word(0).Word(0).Word(0).Word(0);  // the control's fields
  dialog.DWord(1).Word(0xFFFF).Word(0x80).Word(0).Word(extra);        // id, Button, no text: 64 bytes
  return dialog.Get();
}

struct Malformed {
  const char* name;
  std::vector<uint8_t> bytes;
  // Compared as a whole, so a change to the wording of a message in the reader needs the same
  // change here.
  const char* error;
};

TEST(ResMalformed, EachFaultIsNamedWithItsPlace) {
  // Sixteen length words of 0: a string block holds sixteen strings, and these are all empty.
  // Block n begins at string (n - 1) * 16, so the fault in block 2 is named string 16, and a block
  // 1 of 30 bytes lacks string 15. With 4096 blocks the numbers fill 16 bits.
  const std::vector<uint8_t> emptyBlock(32, 0);
  // File() puts an empty resource of 32 bytes first, so the part under test begins at byte 32.
  // Template positions count from the start of the dialog's data and name where the unreadable
  // piece begins: after two styles and a count at byte 10, or at the caption's first letter at 22,
  // not where the data ends. The 16-byte headers have room for the two sizes and 8 bytes more,
  // which four letters without a 0, or two ordinals without the fixed fields, use up.
  const Malformed cases[] = {
      {"no empty resource first", Entry(6, 1, 0x0409, emptyBlock),
       "not a 32-bit resource file: it does not begin with an empty resource"},
      {"header cut short", File({{1, 2, 3, 4, 5, 6}}), "resource at byte 32: its header is cut short"},
      {"header past the end", File({Bytes().DWord(0).DWord(64).Get()}),
       "resource at byte 32: its header (64 bytes) runs past the end of the file"},
      {"data past the end",
       File({Bytes()
                 .DWord(100)
                 .DWord(32)
                 .Word(0xFFFF)
                 .Word(5)
                 .Word(0xFFFF)
                 .Word(1)
                 .DWord(0)
                 .DWord(0)
                 .DWord(0)
                 .DWord(0)
                 .DWord(0)
                 .Get()}),
       "resource at byte 32: its data (100 bytes) runs past the end of the file"},
      {"type without its terminator",
       File({Bytes().DWord(0).DWord(16).Word('A').Word('B').Word('C').Word('D').Get()}),
       "resource at byte 32: its type runs past its header"},
      {"name without its terminator",
       File({Bytes().DWord(0).DWord(16).Word(0xFFFF).Word(5).Word('X').Word('Y').Get()}),
       "resource at byte 32: its name runs past its header"},
      {"header too small", File({Bytes().DWord(0).DWord(16).Word(0xFFFF).Word(5).Word(0xFFFF).Word(1).Get()}),
       "resource at byte 32: its header (16 bytes) is too small for its fields"},
      {"twice", File({Entry(5, 1, 0x0409, PlainDialog()), Entry(5, 1, 0x0409, PlainDialog())}),
       "dialog 1 in English (0x0409) appears twice"},
      {"string block 0", File({Entry(6, 0, 0x0409, emptyBlock)}),
       "string block 0 in English (0x0409): a string block's number is 1 to 4096"},
      {"string block 4097", File({Entry(6, 4097, 0x0409, emptyBlock)}),
       "string block 4097 in English (0x0409): a string block's number is 1 to 4096"},
      {"string block of 15 strings", File({Entry(6, 1, 0x0409, std::vector<uint8_t>(30, 0))}),
       "string block 1 in English (0x0409): string 15 runs past the end of the block"},
      {"string longer than its block", File({Entry(6, 2, 0x0C0A, Bytes().Word(5).Word('a').Word('b').Get())}),
       "string block 2 in Spanish (0x0C0A): string 16 runs past the end of the block"},
      {"dialog header cut short", File({Entry(5, 7, 0x0C0A, Bytes().DWord(0).DWord(0).Word(3).Get())}),
       "dialog 7 in Spanish (0x0C0A): the dialog's header runs past the end of the template (byte 10)"},
      {"caption without its terminator",
       File({Entry(5, 7, 0x0409,
                   Bytes().DWord(0).DWord(0).Word(0).DWord(0).DWord(0).Word(0).Word(0).Word('A').Get())}),
       "dialog 7 in English (0x0409): the caption runs past the end of the template (byte 22)"},
      {"font missing", File({Entry(5, 8, 0x0409, PlainDialog(0x40))}),
       "dialog 8 in English (0x0409): the font runs past the end of the template (byte 24)"},
      {"fewer controls than announced", File({Entry(5, 9, 0x0409, ExtendedDialog(2, 0))}),
       "dialog 9 in English (0x0409): control 2 runs past the end of the template (byte 64)"},
      {"creation data past the end", File({Entry(5, 9, 0x0409, ExtendedDialog(1, 10))}),
       "dialog 9 in English (0x0409): control 1's creation data runs past the end of the template (byte 64)"},
  };
  for (const Malformed& c : cases) {
    // Names the row in a failure, as the one check below serves them all.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadError(c.bytes), c.error);
  }
}

TEST(ResMalformed, EveryCutOfARealFileIsAnErrorOrTheResourcesBeforeIt) {
  const std::vector<uint8_t> bytes = kivtest::CompiledResources("controls");
  // Without the fixture the loop would try only the empty file and say nothing about cuts.
  ASSERT_FALSE(bytes.empty());
  std::set<std::size_t> held;  // how many resources each cut that reads holds
  // Runs from nothing to the whole file, both included, so the set can hold 0 as well as 3.
  for (std::size_t size = 0; size <= bytes.size(); ++size) {
    // A new reader and message for each cut: an old message would hide a failure that gives none.
    ResFile file;
    std::string error;
    if (file.Read({bytes.data(), size}, &error))
      held.insert(file.Resources().size());
    else
      EXPECT_NE(error, "") << size;
  }
  // A set, because several cuts may hold the same number: the empty file has no resources, and
  // neither has one with only the leading empty entry. A cut inside a resource must fail rather
  // than drop it silently.
  EXPECT_EQ(held, (std::set<std::size_t>{0, 1, 2, 3})) << "the three dialogs, one after the other";
}

// A changed byte may still leave a readable file, so success is accepted and only a failure
// without a message is reported. An overrun would show as a crash or in a memory checker, not in
// these expectations.
TEST(ResMalformed, NoChangedByteReadsPastTheEnd) {
  const std::vector<uint8_t> bytes = kivtest::CompiledResources("controls");
  ASSERT_FALSE(bytes.empty());
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    for (uint8_t value : {0x00, 0x7F, 0xFF}) {
      // Copied anew each time, so exactly one place differs from the real file.
      std::vector<uint8_t> changed = bytes;
      changed[at] = value;
      ResFile file;
      std::string error;
      if (!file.Read(changed, &error)) {
        EXPECT_NE(error, "") << at;
      }
    }
  }
}

TEST(ResMalformed, AFailedReadKeepsWhatTheReaderHeld) {
  ResFile file = testing::Compiled("strings");
  std::vector<uint8_t> cut = kivtest::CompiledResources("controls");
  // One byte short, so the fault lies at the very end, after the reader has been through the
  // resources before it.
  cut.resize(cut.size() - 1);
  std::string error;
  EXPECT_FALSE(file.Read(cut, &error));
  ASSERT_NE(file.FindString(100, 0x0C0A), nullptr);
  // Nothing of the failed file may show, not even resources read before the fault; the new
  // contents replace the old only once the whole file has been read.
  EXPECT_EQ(file.FindDialog(20500, 0x0409), nullptr);
  EXPECT_TRUE(file.Read({}, &error)) << "an empty file holds no resources";
  // A successful read replaces everything, so the strings held until now are gone.
  EXPECT_TRUE(file.Languages().empty());
}

}  // namespace
}  // namespace standin::rc
