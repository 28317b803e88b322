/*
 * Sets a text through SdlClipboard and reads it back both from the class and from SDL directly.
 */
#include "platform/sdl/SdlClipboard.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(SdlClipboardTest, TheShareTextReachesTheDesktopClipboardWhole) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SdlClipboard clipboard;
  const std::string text = "Join this exciting battle|My Best Score| 0 | download é✓";
  clipboard.SetText(text);
  EXPECT_EQ(clipboard.Text(), text);
  // SDL hands out a copy that the caller must release with SDL_free.
  char* raw = SDL_GetClipboardText();
  EXPECT_STREQ(raw, text.c_str());
  SDL_free(raw);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace qv
