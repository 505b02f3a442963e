// The syllables the host cuts from a lyric text, and the bound of its write into a buffer it is given
// without a size.
#include "standin/host/Lyrics.h"

#include <string>
#include <vector>

#include "library/host/KivTag.h"
#include "tests/standin/host/MusicTestSupport.h"

namespace lyrics_test {

class Lyrics : public kivtest::MusicTest {};

TEST_F(Lyrics, SyllablesAreRunsBetweenSpacesAndHyphensWithTheirCommands) {
  const std::u16string text = u"  ^font(Arial)Ky-ri--e e^size(12)le-i ^font(Arial) ";
  std::vector<std::u16string> syllables;
  for (uint32_t i = 0; auto syllable = standin::Syllable(text, i); ++i) syllables.emplace_back(*syllable);
  EXPECT_EQ(syllables, (std::vector<std::u16string>{u"^font(Arial)Ky-", u"ri--", u"e", u"e^size(12)le-", u"i"}));
  EXPECT_FALSE(standin::Syllable(u"", 0));
}

TEST_F(Lyrics, TheHostWritesNoMoreThanTheTextAndItsTerminator) {
  standin::Score().Measures(1).Build(host);
  const std::u16string text(40, u'a');
  // The buffer holds the text and its terminator; the units after it must stay as they are.
  std::u16string buffer(text.size() + 1 + 8, u'#');
  EXPECT_EQ(FX_GetSyllable_UTF16(const_cast<char16_t*>(text.c_str()), KivTag("evxt"), 0, buffer.data(),
                                 kivtest::kV),
            buffer.data());
  EXPECT_EQ(buffer, text + u'\0' + std::u16string(8, u'#'));
  EXPECT_EQ(FX_GetSyllable_UTF16(const_cast<char16_t*>(text.c_str()), KivTag("evxt"), 1, buffer.data(),
                                 kivtest::kV),
            nullptr);
  EXPECT_EQ(buffer[0], u'\0');
}

}  // namespace
