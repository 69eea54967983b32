#include "WhatwgUrl.h"

#include <algorithm>
#include <array>

#include "PercentEncode.h"
#include "base/AsciiCase.h"

namespace Quorvane {

namespace {

constexpr int kEnd = -1;  // the code point after the last: the input's end

bool IsAlpha(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(int c) { return c >= '0' && c <= '9'; }
char LowerAscii(int c) { return Base::ToLowerAscii(static_cast<char>(c)); }

bool EqualsLowerAscii(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (size_t i = 0; i < text.size(); ++i)
    if (Base::ToLowerAscii(text[i]) != lower[i]) return false;
  return true;
}

// "." or "%2e" (either case) as a whole segment.
bool IsSingleDot(std::string_view segment) { return segment == "." || EqualsLowerAscii(segment, "%2e"); }

// "..", ".%2e", "%2e." or "%2e%2e".
bool IsDoubleDot(std::string_view segment) {
  return segment == ".." || EqualsLowerAscii(segment, ".%2e") || EqualsLowerAscii(segment, "%2e.") ||
         EqualsLowerAscii(segment, "%2e%2e");
}

// A letter and ":" or "|": "C:", "c|".
bool IsWindowsDriveLetter(std::string_view text) {
  return text.size() == 2 && IsAlpha(static_cast<unsigned char>(text[0])) &&
         (text[1] == ':' || text[1] == '|');
}

bool IsNormalizedWindowsDriveLetter(std::string_view text) {
  return IsWindowsDriveLetter(text) && text[1] == ':';
}

// A drive letter followed by the end or by one of / \ ? #.
bool StartsWithWindowsDriveLetter(std::string_view text) {
  return text.size() >= 2 && IsWindowsDriveLetter(text.substr(0, 2)) &&
         (text.size() == 2 || text[2] == '/' || text[2] == '\\' || text[2] == '?' || text[2] == '#');
}

// The first segment of a hierarchical path ("" when it has none).
std::string_view FirstSegment(std::string_view path) {
  if (path.empty()) return {};
  return path.substr(1, path.find('/', 1) - 1);
}

// Drops the path's last segment; a file address's lone drive letter stays.
void ShortenPath(TUrl& url) {
  if (url.Scheme == "file" && url.Path.find('/', 1) == std::string::npos &&
      IsNormalizedWindowsDriveLetter(FirstSegment(url.Path)))
    return;
  const size_t slash = url.Path.rfind('/');
  if (slash != std::string::npos) url.Path.erase(slash);
}

void AppendEncoded(std::string& out, int c, TEncodeSet set) {
  const char byte = static_cast<char>(c);
  AppendPercentEncoded(out, std::string_view(&byte, 1), set);
}

// `input` less leading and trailing C0 controls and spaces, and less every
// TAB, LF and CR; `storage` holds the text when it had to be copied.
std::string_view CleanInput(std::string_view input, std::string& storage) {
  while (!input.empty() && static_cast<unsigned char>(input.front()) <= 0x20) input.remove_prefix(1);
  while (!input.empty() && static_cast<unsigned char>(input.back()) <= 0x20) input.remove_suffix(1);
  const auto removed = [](char c) { return c == '\t' || c == '\n' || c == '\r'; };
  if (std::find_if(input.begin(), input.end(), removed) == input.end()) return input;
  storage.reserve(input.size());
  for (char c : input)
    if (!removed(c)) storage += c;
  return storage;
}

// The bytes that end a run of bytes a state takes alike, one bit per set.
enum TStops : unsigned char {
  kOpaquePathStops = 1,  // ? #
  kQueryStops = 2,       // #
  kPathStops = 4,        // / ? #
  kBackslash = 8,        // \ (with the path's, the authority's and the host's in special schemes)
  kAuthorityStops = 16,  // @ / ? #
  kHostStops = 32,       // [ ] : / ? #
};

constexpr std::array<unsigned char, 256> MakeStops() {
  std::array<unsigned char, 256> stops{};
  auto add = [&stops](std::string_view bytes, unsigned char set) {
    for (char c : bytes) stops[static_cast<unsigned char>(c)] |= set;
  };
  add("?#", kOpaquePathStops);
  add("#", kQueryStops);
  add("/?#", kPathStops);
  add("\\", kBackslash);
  add("@/?#", kAuthorityStops);
  add("[]:/?#", kHostStops);
  return stops;
}

constexpr std::array<unsigned char, 256> kStops = MakeStops();

enum class TState {
  SchemeStart,
  Scheme,
  NoScheme,
  SpecialRelativeOrAuthority,
  PathOrAuthority,
  Relative,
  RelativeSlash,
  SpecialAuthoritySlashes,
  SpecialAuthorityIgnoreSlashes,
  Authority,
  Host,
  Port,
  File,
  FileSlash,
  FileHost,
  PathStart,
  Path,
  OpaquePath,
  Query,
  Fragment,
};

// One run of the parser over one input: a state machine that reads the input
// a byte at a time, and a run of bytes at once where a state takes them
// alike (UTF-8 bytes outside ASCII are percent-encoded wherever they stand,
// and hosts are read whole), where a state may step back to read a byte
// again in the next state.
class TUrlParser {
 public:
  TUrlParser(std::string_view input, const TUrl* base) : FInput(input), FBase(base) {}

  std::optional<TUrl> Run();

 private:
  int At(std::ptrdiff_t i) const {
    return i >= 0 && static_cast<size_t>(i) < FInput.size() ? static_cast<unsigned char>(FInput[i]) : kEnd;
  }
  // The input after the byte at the pointer.
  std::string_view Rest() const {
    const size_t next = static_cast<size_t>(FPointer + 1);
    return next < FInput.size() ? FInput.substr(next) : std::string_view();
  }
  // The input from the pointer on.
  std::string_view FromPointer() const {
    return static_cast<size_t>(FPointer) < FInput.size() ? FInput.substr(static_cast<size_t>(FPointer))
                                                         : std::string_view();
  }
  bool Special() const { return FSpecial; }
  void SetScheme(std::string scheme) {
    FUrl.Scheme = std::move(scheme);
    FSpecial = FUrl.IsSpecial();
  }
  // The end of the run of bytes that a state takes alike: from the byte at
  // the pointer (which the caller has found to be one of them) up to the
  // next byte of the sets `stops` (TStops), and a backslash too when
  // `backslash`. Always past the pointer.
  size_t RunEnd(unsigned stops, bool backslash = false) const {
    if (backslash) stops |= kBackslash;
    for (size_t i = static_cast<size_t>(FPointer) + 1; i < FInput.size(); ++i)
      if (kStops[static_cast<unsigned char>(FInput[i])] & stops) return i;
    return FInput.size();
  }
  // Appends the run up to `end` to `out`, encoded by `set`, and leaves the
  // pointer on its last byte.
  void TakeRun(std::string& out, size_t end, TEncodeSet set) {
    const size_t start = static_cast<size_t>(FPointer);
    AppendPercentEncoded(out, FInput.substr(start, end - start), set);
    FPointer = static_cast<std::ptrdiff_t>(end) - 1;
  }
  // The same, as the bytes are (into the buffer, encoded later if at all).
  void TakeRun(std::string& out, size_t end) {
    const size_t start = static_cast<size_t>(FPointer);
    out.append(FInput.substr(start, end - start));
    FPointer = static_cast<std::ptrdiff_t>(end) - 1;
  }
  // Whether `c` ends an authority, a host or a port.
  bool EndsAuthority(int c) const {
    return c == kEnd || c == '/' || c == '?' || c == '#' || (c == '\\' && Special());
  }
  void StartQuery() {
    FUrl.Query.emplace();
    FState = TState::Query;
  }
  void StartFragment() {
    FUrl.Fragment.emplace();
    FState = TState::Fragment;
  }
  void CopyAuthority(const TUrl& from) {
    FUrl.Username = from.Username;
    FUrl.Password = from.Password;
    FUrl.Host = from.Host;
    FUrl.Port = from.Port;
  }

  // Each returns false when the input is no valid address.
  bool Step(int c);
  bool ReadScheme(int c);
  bool ReadAuthority(int c);
  bool ReadHost(int c);
  bool ReadPort(int c);
  bool ReadFileHost(int c);
  void ReadPathSegment(int c);

  std::string_view FInput;
  const TUrl* FBase;
  TUrl FUrl;
  TState FState = TState::SchemeStart;
  std::ptrdiff_t FPointer = 0;
  std::string FBuffer;
  bool FAtSignSeen = false;
  bool FInsideBrackets = false;
  bool FPasswordTokenSeen = false;
  bool FSpecial = false;  // the scheme is special (TUrl::IsSpecial)
};

std::optional<TUrl> TUrlParser::Run() {
  for (;;) {
    if (!Step(At(FPointer))) return std::nullopt;
    if (FPointer >= static_cast<std::ptrdiff_t>(FInput.size())) break;
    ++FPointer;
  }
  return std::move(FUrl);
}

bool TUrlParser::Step(int c) {
  switch (FState) {
    case TState::SchemeStart:
      if (IsAlpha(c)) {
        FBuffer += LowerAscii(c);
        FState = TState::Scheme;
      } else {
        FState = TState::NoScheme;
        --FPointer;
      }
      return true;
    case TState::Scheme:
      return ReadScheme(c);
    case TState::NoScheme:
      if (!FBase || (FBase->OpaquePath && c != '#')) return false;
      if (FBase->OpaquePath) {  // only a fragment of its own
        SetScheme(FBase->Scheme);
        FUrl.Path = FBase->Path;
        FUrl.OpaquePath = true;
        FUrl.Query = FBase->Query;
        StartFragment();
      } else {
        FState = FBase->Scheme == "file" ? TState::File : TState::Relative;
        --FPointer;
      }
      return true;
    case TState::SpecialRelativeOrAuthority:
      if (c == '/' && Rest().starts_with('/')) {
        FState = TState::SpecialAuthorityIgnoreSlashes;
        ++FPointer;
      } else {
        FState = TState::Relative;
        --FPointer;
      }
      return true;
    case TState::PathOrAuthority:
      if (c == '/') {
        FState = TState::Authority;
      } else {
        FState = TState::Path;
        --FPointer;
      }
      return true;
    case TState::Relative:
      SetScheme(FBase->Scheme);
      if (c == '/' || (c == '\\' && Special())) {
        FState = TState::RelativeSlash;
        return true;
      }
      CopyAuthority(*FBase);
      FUrl.Path = FBase->Path;
      FUrl.Query = FBase->Query;
      if (c == '?') {
        StartQuery();
      } else if (c == '#') {
        StartFragment();
      } else if (c != kEnd) {
        FUrl.Query.reset();
        ShortenPath(FUrl);
        FState = TState::Path;
        --FPointer;
      }
      return true;
    case TState::RelativeSlash:
      if (Special() && (c == '/' || c == '\\')) {
        FState = TState::SpecialAuthorityIgnoreSlashes;
      } else if (c == '/') {
        FState = TState::Authority;
      } else {
        CopyAuthority(*FBase);
        FState = TState::Path;
        --FPointer;
      }
      return true;
    case TState::SpecialAuthoritySlashes:
      FState = TState::SpecialAuthorityIgnoreSlashes;
      if (c == '/' && Rest().starts_with('/'))
        ++FPointer;
      else
        --FPointer;
      return true;
    case TState::SpecialAuthorityIgnoreSlashes:
      if (c != '/' && c != '\\') {
        FState = TState::Authority;
        --FPointer;
      }
      return true;
    case TState::Authority:
      return ReadAuthority(c);
    case TState::Host:
      return ReadHost(c);
    case TState::Port:
      return ReadPort(c);
    case TState::File:
      SetScheme("file");
      FUrl.Host = THost{};
      if (c == '/' || c == '\\') {
        FState = TState::FileSlash;
      } else if (FBase && FBase->Scheme == "file") {
        FUrl.Host = FBase->Host;
        FUrl.Path = FBase->Path;
        FUrl.Query = FBase->Query;
        if (c == '?') {
          StartQuery();
        } else if (c == '#') {
          StartFragment();
        } else if (c != kEnd) {
          FUrl.Query.reset();
          if (StartsWithWindowsDriveLetter(FromPointer()))
            FUrl.Path.clear();
          else
            ShortenPath(FUrl);
          FState = TState::Path;
          --FPointer;
        }
      } else {
        FState = TState::Path;
        --FPointer;
      }
      return true;
    case TState::FileSlash:
      if (c == '/' || c == '\\') {
        FState = TState::FileHost;
        return true;
      }
      if (FBase && FBase->Scheme == "file") {
        FUrl.Host = FBase->Host;
        const std::string_view drive = FirstSegment(FBase->Path);
        if (!StartsWithWindowsDriveLetter(FromPointer()) && IsNormalizedWindowsDriveLetter(drive)) {
          FUrl.Path += '/';
          FUrl.Path += drive;
        }
      }
      FState = TState::Path;
      --FPointer;
      return true;
    case TState::FileHost:
      return ReadFileHost(c);
    case TState::PathStart:
      if (Special()) {
        FState = TState::Path;
        if (c != '/' && c != '\\') --FPointer;
      } else if (c == '?') {
        StartQuery();
      } else if (c == '#') {
        StartFragment();
      } else if (c != kEnd) {
        FState = TState::Path;
        if (c != '/') --FPointer;
      }
      return true;
    case TState::Path:
      ReadPathSegment(c);
      return true;
    case TState::OpaquePath:
      if (c == '?')
        StartQuery();
      else if (c == '#')
        StartFragment();
      else if (c != kEnd)
        TakeRun(FUrl.Path, RunEnd(kOpaquePathStops), TEncodeSet::C0Control);
      return true;
    case TState::Query:
      if (c == '#')
        StartFragment();
      else if (c != kEnd)
        TakeRun(*FUrl.Query, RunEnd(kQueryStops), Special() ? TEncodeSet::SpecialQuery : TEncodeSet::Query);
      return true;
    case TState::Fragment:
      if (c != kEnd) TakeRun(*FUrl.Fragment, FInput.size(), TEncodeSet::Fragment);
      return true;
  }
  return false;
}

// Letters, digits, "+", "-" and "." up to a ":" make the scheme; anything
// else before the ":" makes the whole input a relative address, read again
// from its start.
bool TUrlParser::ReadScheme(int c) {
  if (IsAlpha(c) || IsDigit(c) || c == '+' || c == '-' || c == '.') {
    FBuffer += LowerAscii(c);
    return true;
  }
  if (c != ':') {
    FBuffer.clear();
    FState = TState::NoScheme;
    FPointer = -1;
    return true;
  }
  SetScheme(std::move(FBuffer));
  FBuffer.clear();
  if (FUrl.Scheme == "file") {
    FState = TState::File;
  } else if (Special() && FBase && FBase->Scheme == FUrl.Scheme) {
    FState = TState::SpecialRelativeOrAuthority;
  } else if (Special()) {
    FState = TState::SpecialAuthoritySlashes;
  } else if (Rest().starts_with('/')) {
    FState = TState::PathOrAuthority;
    ++FPointer;
  } else {
    FUrl.OpaquePath = true;
    FState = TState::OpaquePath;
  }
  return true;
}

// The authority is gathered up to its end; each "@" makes what came before
// it the user name and password (the last "@" wins, earlier ones stay as
// "%40"); then the host is read from after the last "@".
bool TUrlParser::ReadAuthority(int c) {
  if (c == '@') {
    if (FAtSignSeen) FBuffer.insert(0, "%40");
    FAtSignSeen = true;
    for (char b : FBuffer) {
      if (b == ':' && !FPasswordTokenSeen) {
        FPasswordTokenSeen = true;
        continue;
      }
      AppendEncoded(FPasswordTokenSeen ? FUrl.Password : FUrl.Username, static_cast<unsigned char>(b),
                    TEncodeSet::Userinfo);
    }
    FBuffer.clear();
  } else if (EndsAuthority(c)) {
    if (FAtSignSeen && FBuffer.empty()) return false;  // credentials without a host
    FPointer -= static_cast<std::ptrdiff_t>(FBuffer.size()) + 1;
    FBuffer.clear();
    FState = TState::Host;
  } else {
    TakeRun(FBuffer, RunEnd(kAuthorityStops, Special()));
  }
  return true;
}

bool TUrlParser::ReadHost(int c) {
  const bool colon = c == ':' && !FInsideBrackets;
  if (!colon && !EndsAuthority(c)) {
    if (c == '[' || c == ']' || c == ':') {  // ":" inside brackets
      if (c != ':') FInsideBrackets = c == '[';
      FBuffer += static_cast<char>(c);
    } else {
      TakeRun(FBuffer, RunEnd(kHostStops, Special()));
    }
    return true;
  }
  if (colon ? FBuffer.empty() : Special() && FBuffer.empty()) return false;
  std::optional<THost> host = ParseHost(FBuffer, Special());
  if (!host) return false;
  FUrl.Host = std::move(host);
  FBuffer.clear();
  if (colon) {
    FState = TState::Port;
  } else {
    FState = TState::PathStart;
    --FPointer;
  }
  return true;
}

bool TUrlParser::ReadPort(int c) {
  if (IsDigit(c)) {
    FBuffer += static_cast<char>(c);
    return true;
  }
  if (!EndsAuthority(c)) return false;
  if (!FBuffer.empty()) {
    unsigned long port = 0;
    for (char digit : FBuffer) {
      port = port * 10 + static_cast<unsigned>(digit - '0');
      if (port > 65535) return false;
    }
    if (DefaultPort(FUrl.Scheme) == port)
      FUrl.Port.reset();
    else
      FUrl.Port = static_cast<std::uint16_t>(port);
    FBuffer.clear();
  }
  FState = TState::PathStart;
  --FPointer;
  return true;
}

// After "file://": a drive letter ("file://C:/x") is the path's start, no
// host; "localhost" is no host either.
bool TUrlParser::ReadFileHost(int c) {
  if (c != kEnd && c != '/' && c != '\\' && c != '?' && c != '#') {
    FBuffer += static_cast<char>(c);
    return true;
  }
  --FPointer;
  if (IsWindowsDriveLetter(FBuffer)) {
    FState = TState::Path;  // the buffer is the path's first segment
    return true;
  }
  if (FBuffer.empty()) {
    FUrl.Host = THost{};
  } else {
    std::optional<THost> host = ParseHost(FBuffer, true);
    if (!host) return false;
    if (host->Text == "localhost") host = THost{};
    FUrl.Host = std::move(host);
    FBuffer.clear();
  }
  FState = TState::PathStart;
  return true;
}

// A segment ends at "/" ("\" too in special schemes), "?", "#" or the end:
//  1. ".." drops the last segment (and leaves an empty one when the path
//     ends there: "/a/b/.." is "/a/");
//  2. "." adds nothing, or an empty segment when the path ends there;
//  3. any other segment is added; a file address's first segment that is a
//     drive letter is written with ":" ("C|" as "C:").
// Inside a segment, bytes of the path set are percent-encoded.
void TUrlParser::ReadPathSegment(int c) {
  const bool slash = c == '/' || (c == '\\' && Special());
  if (!slash && c != kEnd && c != '?' && c != '#') {
    TakeRun(FBuffer, RunEnd(kPathStops, Special()), TEncodeSet::Path);
    return;
  }
  if (IsDoubleDot(FBuffer)) {
    ShortenPath(FUrl);
    if (!slash) FUrl.Path += '/';
  } else if (IsSingleDot(FBuffer)) {
    if (!slash) FUrl.Path += '/';
  } else {
    if (FUrl.Path.empty() && IsWindowsDriveLetter(FBuffer) && FUrl.Scheme == "file") FBuffer[1] = ':';
    FUrl.Path += '/';
    FUrl.Path += FBuffer;
  }
  FBuffer.clear();
  if (c == '?') StartQuery();
  if (c == '#') StartFragment();
}

}  // namespace

bool TUrl::IsSpecial() const {
  return Scheme == "http" || Scheme == "https" || Scheme == "file" || Scheme == "ws" || Scheme == "wss" ||
         Scheme == "ftp";
}

std::optional<std::uint16_t> DefaultPort(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  if (scheme == "ftp") return 21;
  return std::nullopt;
}

std::string TUrl::Href() const {
  std::string href;
  href.reserve(Scheme.size() + Path.size() + 16 + (Host ? Host->Text.size() : 0) +
               (Query ? Query->size() : 0) + (Fragment ? Fragment->size() : 0));
  href += Scheme;
  href += ':';
  if (Host) {
    href += "//";
    if (!Username.empty() || !Password.empty()) {
      href += Username;
      if (!Password.empty()) {
        href += ':';
        href += Password;
      }
      href += '@';
    }
    href += Host->Text;
    if (Port) {
      href += ':';
      href += std::to_string(*Port);
    }
  } else if (!OpaquePath && Path.starts_with("//")) {
    href += "/.";  // so that the path's empty first segment is not read back as a host
  }
  href += Path;
  if (Query) {
    href += '?';
    href += *Query;
  }
  if (Fragment) {
    href += '#';
    href += *Fragment;
  }
  return href;
}

std::optional<TUrl> ParseUrl(std::string_view input, const TUrl* base) {
  std::string storage;
  return TUrlParser(CleanInput(input, storage), base).Run();
}

}  // namespace Quorvane
