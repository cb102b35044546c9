// What screen readers are told in words and what they hear as it happens, the same for both
// backends: colours by name, and which changes are kept from readers until they ask.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "toolkit/accessible_text.h"
#include "toolkit/testing/test_platform.h"
#include "toolkit/toolkit.h"

namespace {

TEST(ColourWords, NameColoursAsPeopleDo) {
  const struct {
    int red, green, blue;
    const char* words;
  } cases[] = {
      {0, 0, 0, "black"},
      {255, 255, 255, "white"},
      {128, 128, 128, "grey"},
      {192, 192, 192, "light grey"},
      {64, 64, 64, "dark grey"},
      {255, 0, 0, "red"},
      {0, 0, 255, "blue"},
      {0, 0, 128, "dark blue"},
      {0, 0, 64, "very dark blue"},
      {0, 255, 0, "green"},
      {0, 128, 0, "dark green"},
      {255, 255, 0, "yellow"},
      {255, 165, 0, "orange"},
      {139, 69, 19, "brown"},
      {128, 128, 0, "olive"},
      {0, 255, 255, "cyan"},
      {255, 0, 255, "magenta"},
      {128, 0, 255, "purple"},
      {255, 192, 203, "pale pink"},
      {173, 216, 230, "light blue"},
      {128, 160, 128, "greyish green"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tk::colourWords(c.red, c.green, c.blue), c.words)
        << c.red << "," << c.green << "," << c.blue;
  }
  EXPECT_EQ(tk::colourWords(tk::Colour{0xFF0000}), "blue") << "a colour value holds blue high";
}

// The colour dialog's basic colours: every red, green and blue level of its grid. Told apart by
// ear, most have a name of their own; none is unnamed.
TEST(ColourWords, TheBasicSwatchesHaveManyNames) {
  std::set<std::string> names;
  for (int red : {0, 85, 170, 255}) {
    for (int green : {0, 85, 170, 255}) {
      for (int blue : {0, 127, 255}) {
        const std::string words = tk::colourWords(red, green, blue);
        EXPECT_FALSE(words.empty());
        names.insert(words);
      }
    }
  }
  EXPECT_GE(names.size(), 30u);
}

struct ReadForm : tk::Form {
  explicit ReadForm(tk::Platform& p) : tk::Form(p, "read", "Read", 3000, 3000) {}
  tk::ProgressBar bar{*this, "bar", {0, 0, 100, 100}, 0, 0, 10};
  tk::Slider named{*this, "named", {0, 0, 100, 100}, 1, 0, 2, tk::Orientation::Horizontal};
  tk::Slider plain{*this, "plain", {0, 0, 100, 100}, 2, 0, 2, tk::Orientation::Horizontal};
  tk::Label dial{*this, "dial", "", {0, 0, 100, 100}, 3};
  tk::TextBox text{*this, "text", "", {0, 0, 100, 100}, 4};
};

TEST(ReaderNews, ChangesThatComeByThemselvesWaitUntilAReaderAsks) {
  tk::testing::TestPlatform tp;
  ReadForm form{tp.platform};
  form.named.setPositionNames({"Face", "Hand", "Digits"});
  form.dial.makeFocusStop(5);
  using News = tk::ReaderNews;
  const struct {
    const tk::Control& control;
    News news;
    bool told;
  } cases[] = {
      {form.bar, News::Value, false},   {form.bar, News::Name, true},
      {form.named, News::Value, false}, {form.named, News::Name, false},
      {form.plain, News::Value, true},  {form.dial, News::Name, false},
      {form.text, News::Value, true},   {form.text, News::Name, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tk::toldAsItHappens(c.control, c.news), c.told)
        << c.control.name() << (c.news == News::Value ? " value" : " name");
  }
}

}  // namespace
