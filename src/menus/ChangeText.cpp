/*
 * Builds the footer once, at the start of the menu, from today's year and configured wording.
 */
#include "menus/ChangeText.h"

#include <chrono>

#include "platform/services/Config.h"

static const qv::RegisterComponent<ChangeText> registered("ChangeText");

std::string ChangeText::Footer(int year) {
  // The second argument is the wording used when the configuration has no entry for the key.
  const std::string maker = qv::Config::Text("footer.maker", "Tallowfen Studio");
  return qv::Config::Text("footer.opener", "Copyright \u00a9 ") + std::to_string(year) + " " + maker + ". " +
         qv::Config::Text("footer.rights", "All rights reserved.") + "\n" + "Quorvex" + " " +
         qv::Config::Text("footer.closing", "is a game by") + " " + maker + ".";
}

void ChangeText::Start() {
  if (!changingText) return;
  // The system clock counts in UTC, so the year changes at midnight UTC, not local time.
  const auto today = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
  const int year = static_cast<int>(std::chrono::year_month_day{today}.year());
  changingText->SetText(Footer(year));
}
