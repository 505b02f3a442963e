// Fonts by number and by name, per document.
#include "tests/standin/host/MusicTestSupport.h"

namespace fonts_test {

using kivtest::kV;

// The font calls take no document argument: they answer from the current document, so each check
// selects one first.
class Fonts : public kivtest::MusicTest {};

TEST_F(Fonts, EachDocumentHasItsOwnNumbers) {
  standin::Document& first = host.NewDocument();
  standin::Document& second = host.NewDocument();
  // A font's number is its place in this list, counted from 1, so Arial is 1 here but 3 in the
  // first document.
  second.Fonts() = {u"Arial", u"Maestro"};
  char16_t name[512] = {};
  const struct {
    uint16_t document, font;
    int16_t answer;
    std::u16string name;
  } numbers[] = {{first.Id(), 1, 1, u"Maestro"}, {first.Id(), 3, 1, u"Arial"},
                 {first.Id(), 4, 0, u""},        {first.Id(), 0, 0, u""},
                 {second.Id(), 1, 1, u"Arial"},  {second.Id(), 2, 1, u"Maestro"}};
  for (const auto& n : numbers) {
    host.SetCurrentDocument(n.document);
    // Emptied so that a name left by the row before can't pass for an answer to 0 or 4, which name
    // no font.
    name[0] = 0;
    EXPECT_EQ(FX_FontNumToName_UTF16(n.font, name, 512, kV), n.answer);
    EXPECT_EQ(std::u16string(name), n.name);
  }
  host.SetCurrentDocument(first.Id());
  EXPECT_EQ(FX_FontNameToNum_UTF16(u"Arial", kV), 3);
  EXPECT_EQ(FX_FontNameToNum_UTF16(u"Courier", kV), 0);
  host.SetCurrentDocument(second.Id());
  EXPECT_EQ(FX_FontNameToNum_UTF16(u"Arial", kV), 1);
  // The capacity of 4 includes the terminator, leaving three letters.
  EXPECT_EQ(FX_FontNumToName_UTF16(2, name, 4, kV), 1);
  EXPECT_EQ(std::u16string(name), u"Mae") << "cut to the capacity";
}

}  // namespace
