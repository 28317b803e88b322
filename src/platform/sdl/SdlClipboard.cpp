/*
 * Passes text to and from the system clipboard through SDL; a failed write is logged, and a null
 * read gives empty text.
 */
#include "platform/sdl/SdlClipboard.h"

#include <SDL.h>

#include "platform/core/Log.h"

namespace qv {

void SdlClipboard::SetText(const std::string& text) {
  if (SDL_SetClipboardText(text.c_str()) != 0) Log::Write(std::string("Clipboard: cannot set the text: ") + SDL_GetError());
}

std::string SdlClipboard::Text() const {
  char* text = SDL_GetClipboardText();
  std::string copy = text ? text : "";
  // SDL allocated the text, so SDL frees it, after the copy is made.
  SDL_free(text);
  return copy;
}

}  // namespace qv
