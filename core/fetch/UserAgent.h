#pragma once
// The user-agent picker: the browser identity a fetch presents, drawn at
// random from a fixed table of 37 desktop browser identity strings.

#include <span>
#include <string>
#include <string_view>

namespace Quorvane {

// One list of identity strings (ASCII). The texts are static; never freed.
using TUserAgentList = std::span<const std::u16string_view>;

// The constant table: list 0 holds 22 Firefox identities, list 1 holds 15
// Chrome identities. Code takes the number of lists and their lengths from
// the table itself.
extern const std::span<const TUserAgentList> UserAgentLists;

// No state; every function draws anew from the shared generator (Random.h).
class TUserAgent {
 public:
  // Two stages: a list, each with chance 1/2, then a text of that list, each
  // with equal chance within it. A Firefox text thus has chance 1/44 and a
  // Chrome text 1/30. The only one the rest of the program calls.
  static std::u16string GetRandomUA();
  // A text of list 0 (Firefox).
  static std::u16string GetRandomFirefoxUA();
  // A text of list 1 (Chrome).
  static std::u16string GetRandomChromeUA();

 private:
  // A text of list `listIndex`, each with equal chance.
  static std::u16string GetRandomFromList(std::size_t listIndex);
};

}  // namespace Quorvane
