// Every case of the html5lib tokenizer suites (tests/data/html5lib-tests/
// tokenizer/*.test) in every initial state it lists, doubleEscaped ones
// included: the tokens must equal the expected ones (adjacent characters
// joined). Parse errors are not compared here.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "JsonSupport.h"
#include "htmlparser/src/html5/InputStream.h"
#include "htmlparser/src/html5/Tokenizer.h"

namespace {

using HtmlTree::Html5::NormalizeNewlines;
using HtmlTree::Html5::Token;
using HtmlTree::Html5::TokenizerState;
using HtmlTree::Html5::TokenKind;
using JsonSupport::Value;

const std::filesystem::path kSuites = std::filesystem::path(QUORVANE_HTML5LIB_DIR) / "tokenizer";

// The cases not passed yet, by suite and description, with the reason.
struct ListedCase {
  std::string_view suite;
  std::string_view description;
  std::string_view reason;
};
constexpr std::string_view kXmlCoercion =
    "the case checks the XML-coercing output of html5lib's own tokenizer, not HTML's tokens";
constexpr ListedCase kNotPassedYet[] = {
    {"xmlViolation", "Non-XML character", kXmlCoercion},
    {"xmlViolation", "Non-XML space", kXmlCoercion},
    {"xmlViolation", "Double hyphen in comment", kXmlCoercion},
};

// Both texts must match exactly. Cases of one suite that share a description are all covered by a
// single entry.
bool IsListed(std::string_view suite, std::string_view description) {
  return std::any_of(std::begin(kNotPassedYet), std::end(kNotPassedYet), [&](const ListedCase& listed) {
    return listed.suite == suite && listed.description == description;
  });
}

// This and the next two helpers build the same kind of tree that JsonSupport::Parse returns, so
// that actual and expected tokens can go through the same Equal and Write.
Value String(std::string text) {
  Value value;
  value.kind = Value::Kind::kString;
  value.string = std::move(text);
  return value;
}

Value Array(std::vector<Value> items) {
  Value value;
  value.kind = Value::Kind::kArray;
  value.array = std::move(items);
  return value;
}

Value Bool(bool flag) {
  Value value;
  value.kind = Value::Kind::kBool;
  value.boolean = flag;
  return value;
}

// The tokens of `input` from `state`, written as the suites write them.
std::vector<Value> Tokenize(std::string_view input, TokenizerState state, const std::string& lastStartTag) {
  // Must outlive the tokenizer, which may read from a view into it.
  std::string buffer;
  HtmlTree::Html5::Tokenizer tokenizer(NormalizeNewlines(input, buffer), nullptr);
  // The state and the last start tag have to be set before the first token is read. In the RCDATA,
  // RAWTEXT and script data states only an end tag with the last start tag's name ends the text,
  // so a case that starts there must supply that name.
  tokenizer.SetState(state);
  tokenizer.SetLastStartTag(lastStartTag);
  std::vector<Value> tokens;
  for (;;) {
    // The token is a reference into the tokenizer, so its strings are copied into values before
    // Next is called again.
    const Token& token = tokenizer.Next();
    switch (token.kind) {
      case TokenKind::kEof:
        return tokens;
      case TokenKind::kCharacters:
        tokens.push_back(Array({String("Character"), String(token.data)}));
        break;
      case TokenKind::kComment:
        tokens.push_back(Array({String("Comment"), String(token.data)}));
        break;
      case TokenKind::kEndTag:
        tokens.push_back(Array({String("EndTag"), String(token.name)}));
        break;
      case TokenKind::kStartTag: {
        Value attributes;
        attributes.kind = Value::Kind::kObject;
        for (const auto& attribute : token.Attributes()) {
          attributes.object.emplace_back(attribute.name, String(attribute.value));
        }
        std::vector<Value> items = {String("StartTag"), String(token.name), attributes};
        // The flag is written only when true: "<br/>" gives ["StartTag","br",{},true] and "<br>"
        // gives three items. Adding false would make the array lengths differ from the suites'.
        if (token.selfClosing) items.push_back(Bool(true));
        tokens.push_back(Array(std::move(items)));
        break;
      }
      case TokenKind::kDoctype: {
        // A missing part becomes null and an empty one "", and Equal tells the two apart.
        const auto optional = [](bool present, const std::string& text) {
          return present ? String(text) : Value();
        };
        // The last item of a DOCTYPE in the suites says that it is correct, the opposite of
        // forceQuirks.
        tokens.push_back(Array({String("DOCTYPE"), optional(token.hasName, token.name),
                                optional(token.hasPublicId, token.publicId),
                                optional(token.hasSystemId, token.systemId), Bool(!token.forceQuirks)}));
        break;
      }
    }
  }
}

// Adjacent character tokens as one (the suites split them freely).
std::vector<Value> JoinCharacters(const std::vector<Value>& tokens) {
  std::vector<Value> joined;
  for (const Value& token : tokens) {
    // The size check comes first because other tokens may have fewer or more items. Joining relies
    // on each token having at least its kind as item 0.
    const bool characters = token.array.size() == 2 && token.array[0].string == "Character";
    if (characters && !joined.empty() && joined.back().array[0].string == "Character") {
      // ["Character","a"] and ["Character","b"] become ["Character","ab"]. Expected and actual
      // tokens both pass through here, so the way either side was split makes no difference.
      joined.back().array[1].string += token.array[1].string;
    } else {
      joined.push_back(token);
    }
  }
  return joined;
}

// Compares whole trees, calling itself for items and members. Values of different kinds are never
// equal, so null differs from an empty string.
bool Equal(const Value& a, const Value& b) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case Value::Kind::kNull:
      return true;
    case Value::Kind::kBool:
      return a.boolean == b.boolean;
    case Value::Kind::kNumber:
      return a.number == b.number;
    case Value::Kind::kString:
      return a.string == b.string;
    case Value::Kind::kArray:
      // Given both ends, std::equal also returns false when the lengths differ.
      return std::equal(a.array.begin(), a.array.end(), b.array.begin(), b.array.end(), Equal);
    case Value::Kind::kObject: {
      if (a.object.size() != b.object.size()) return false;
      // Members are looked up by name, so the order of attributes does not count. The size check
      // above catches extra members in b.
      return std::all_of(a.object.begin(), a.object.end(), [&](const auto& member) {
        const Value* other = b.Find(member.first);
        return other != nullptr && Equal(member.second, *other);
      });
    }
  }
  return false;
}

// Gives a JSON-like text for failure messages. Control characters are escaped to be visible, while
// quotes and backslashes stay as they are, so it is not meant to be parsed back.
std::string Write(const Value& value) {
  switch (value.kind) {
    case Value::Kind::kNull:
      return "null";
    case Value::Kind::kBool:
      return value.boolean ? "true" : "false";
    case Value::Kind::kNumber:
      return std::to_string(value.number);
    case Value::Kind::kString: {
      std::string out = "\"";
      for (const char c : value.string) {
        if (static_cast<unsigned char>(c) < 0x20) {
          // Six characters and the terminator need 7 bytes.
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04X", c);
          out += escaped;
        } else {
          out += c;
        }
      }
      return out + "\"";
    }
    case Value::Kind::kArray: {
      std::string out = "[";
      // Once out is longer than its opening bracket an item has been written, and a comma is due.
      for (const Value& item : value.array) out += (out.size() > 1 ? "," : "") + Write(item);
      return out + "]";
    }
    case Value::Kind::kObject: {
      std::string out = "{";
      for (const auto& [key, item] : value.object)
        out += (out.size() > 1 ? "," : "") + ("\"" + key + "\":") + Write(item);
      return out + "}";
    }
  }
  return "";
}

// Leaves state untouched when the name is unknown, so the caller must check the result before
// using it.
bool ToState(std::string_view name, TokenizerState& state) {
  static const std::pair<std::string_view, TokenizerState> kStates[] = {
      {"Data state", TokenizerState::kData},
      {"PLAINTEXT state", TokenizerState::kPlaintext},
      {"RCDATA state", TokenizerState::kRcdata},
      {"RAWTEXT state", TokenizerState::kRawtext},
      {"Script data state", TokenizerState::kScriptData},
      {"CDATA section state", TokenizerState::kCdataSection},
  };
  for (const auto& [known, value] : kStates) {
    if (known == name) {
      state = value;
      return true;
    }
  }
  return false;
}

std::string ReadFile(const std::filesystem::path& path) {
  // Binary mode keeps carriage returns and other bytes as stored on every platform.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Called while gtest sets up its parameters, before any test runs. A new .test file in the folder
// thus becomes a test without a change here.
std::vector<std::string> SuiteNames() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(kSuites)) {
    if (entry.path().extension() == ".test") names.push_back(entry.path().stem().string());
  }
  // The order of a directory listing is unspecified, and sorting makes the order of the tests
  // repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

class Html5libTokenizer : public ::testing::TestWithParam<std::string> {};

TEST_P(Html5libTokenizer, EveryCaseInEveryInitialState) {
  const std::string suite = GetParam();
  const Value document = JsonSupport::Parse(ReadFile(kSuites / (suite + ".test")));
  const Value* tests = document.Find("tests");
  // A suite may hold its cases under this other name, and without either name the test stops.
  if (tests == nullptr) tests = document.Find("xmlViolationTests");
  ASSERT_NE(tests, nullptr) << suite;
  int passed = 0, failed = 0, listed = 0;
  for (const Value& test : tests->array) {
    const std::string description = test.Find("description")->string;
    const bool doubleEscaped = test.Find("doubleEscaped") != nullptr && test.Find("doubleEscaped")->boolean;
    // Applied to the input and to the expected output alike, so that both hold real characters
    // before they are compared.
    const auto text = [&](const std::string& raw) {
      return doubleEscaped ? JsonSupport::Unescape(raw) : raw;
    };
    const std::string input = text(test.Find("input")->string);
    std::vector<Value> expected;
    // A copy, since the document is const and the strings are rewritten in place.
    for (Value token : test.Find("output")->array) {
      for (Value& part : token.array) {
        if (part.kind == Value::Kind::kString) part.string = text(part.string);
        // Attribute values lie one level deeper than the other strings. Their names are left as
        // read.
        for (auto& [key, value] : part.object) value.string = text(value.string);
      }
      expected.push_back(std::move(token));
    }
    expected = JoinCharacters(expected);
    const Value* lastStartTag = test.Find("lastStartTag");
    std::vector<std::string> states = {"Data state"};
    if (const Value* listedStates = test.Find("initialStates")) {
      states.clear();
      for (const Value& state : listedStates->array) states.push_back(state.string);
    }
    // A case counts once however many states it lists, and passes only if all of them do.
    bool allPassed = true;
    for (const std::string& stateName : states) {
      TokenizerState state;
      // An unknown state name ends the whole suite's test, so such a case cannot go unnoticed.
      ASSERT_TRUE(ToState(stateName, state)) << stateName;
      const std::vector<Value> actual =
          JoinCharacters(Tokenize(input, state, lastStartTag != nullptr ? lastStartTag->string : ""));
      if (!std::equal(actual.begin(), actual.end(), expected.begin(), expected.end(), Equal)) {
        allPassed = false;
        // A listed case may fail quietly here, and is judged after the loop.
        if (!IsListed(suite, description)) {
          ADD_FAILURE() << suite << ": " << description << " (" << stateName
                        << ")\n  input:    " << Write(String(input))
                        << "\n  expected: " << Write(Array(expected))
                        << "\n  actual:   " << Write(Array(actual));
        }
      }
    }
    // A listed case must still fail in at least one state. Once it passes in all of them the test
    // fails, which keeps the list from going stale.
    if (IsListed(suite, description)) {
      ++listed;
      EXPECT_FALSE(allPassed) << suite << ": \"" << description << "\" passes now: take it off the list";
    } else if (allPassed) {
      ++passed;
    } else {
      // Only counted, as each failing state was reported in the loop.
      ++failed;
    }
  }
  std::cout << "html5lib tokenizer " << suite << ": " << passed << " passed, " << failed << " failed, "
            << listed << " listed\n";
}

INSTANTIATE_TEST_SUITE_P(Suites, Html5libTokenizer, ::testing::ValuesIn(SuiteNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
