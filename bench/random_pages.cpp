// random_pages COUNT FOLDER [SEED]: writes COUNT small random documents
// (page-00000.html ...) for bench/compare-outputs.sh, the same bytes for the
// same seed on every machine. Each document strings together pieces that
// the parser reads in different ways: tags of common and odd names (upper,
// mixed and non-ASCII case, names outside ASCII, names with broken UTF-8),
// attributes in every quoting (character references, blanks around "=",
// repeated keys in other letter case, keys without values), the link
// attributes of every kind (href, src, data-src, srcset, rel), texts with
// references, CR LF, TABs, characters outside ASCII and broken UTF-8 bytes,
// comments of every form, CDATA sections, processing instructions, document
// types, script and style bodies (literals, comments, end tags hidden in
// them, bodies commented out), end tags that match, that do not and that
// close several elements, void and self-closed elements, double quotes that
// hide ">", and now and then a NUL byte or a token cut off at the end (the
// parse errors).

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

// Builds pages from one random engine. Each draw advances FRandom, so adding, removing or
// reordering a draw, or changing the length of a list given to Pick, changes what later draws
// produce, in this page and in those after it.
class TPageMaker {
 public:
  explicit TPageMaker(uint64_t seed) : FRandom(seed) {}

  std::string Page() {
    std::string page;
    // Between 1 and 60 pieces, so there is always at least one.
    const int pieces = Below(60) + 1;
    if (Chance(30))
      page += Pick({"<!DOCTYPE html>", "<!doctype HTML PUBLIC \"-//W3C//DTD &amp; 4.01//EN\">", "<!DOCTYPE>",
                    "\xEF\xBB\xBF<!DOCTYPE html>\r\n"});
    if (Chance(20)) page += "<base href=\"" + Address() + "\">";
    for (int i = 0; i < pieces; ++i) Piece(page);
    // These tokens are left open, so they must come last: any piece added after them could close
    // them or be swallowed by them.
    if (Chance(8))
      page += Pick({"<a href=x", "<!-- open", "<script><!-- x", "<style><!-- y", "<![CDATA[ a", "<?php ",
                    "<!DOCTYPE", "<b title=\"x>"});
    return page;
  }

 private:
  // Answers 0 to n - 1; n must be above zero. A plain remainder is used because the standard fixes
  // the numbers of mt19937_64 but not how std::uniform_int_distribution maps them, which differs
  // between libraries.
  int Below(int n) { return static_cast<int>(FRandom() % static_cast<uint64_t>(n)); }
  // Below(100) gives 0 to 99, so Chance(30) holds for the 30 values 0 to 29.
  bool Chance(int percent) { return Below(100) < percent; }
  // Every entry is equally likely, so listing one twice doubles its weight, as with "p" in Name.
  // The list must not be empty. Entries are C strings and end at their first NUL, so a NUL byte
  // cannot be produced through here.
  std::string Pick(std::initializer_list<const char*> choices) {
    return *(choices.begin() + Below(static_cast<int>(choices.size())));
  }

  std::string Name() {
    return Pick({"a",    "A",         "img",  "IMG",      "Img",    "script",   "SCRIPT",  "style", "link",
                 "LINK", "div",       "DIV",  "p",        "span",   "b",        "br",      "BR",    "hr",
                 "li",   "ul",        "base", "source",   "Source", "meta",     "input",   "table", "td",
                 "x-y",  "my-widget", "中文", "é",        "ÉB",     "a\xFF",    "a\x80",   "svg:g", "wbr",
                 "col",  "embed",     "p",    "noscript", "title",  "textarea", "picture", "A1"});
  }

  std::string Address() {
    return Pick({"/a/b.html",
                 "http://x.de/p?q=1&amp;r=2",
                 "HTTP://X.DE/Caps",
                 "//cdn.example/s.js",
                 "page.htm#frag",
                 "#top",
                 "javascript:void(0)",
                 "mailto:me@x.de",
                 "data:text/plain,hi",
                 "../up/one.css",
                 "https://例子.测试/路径",
                 "a b.html",
                 "/style.css?v=2",
                 "x.js",
                 "",
                 "&#x68;ttp://e.org/&lt;x&gt;",
                 "/img/p.png",
                 "http://a/b/../c/./d.html",
                 "?query",
                 "load.php?modules=site&amp;only=styles",
                 "/%7Euser/",
                 "\t/tab.js\n",
                 "http://[::1]:80/",
                 "http://x.de:99999/bad",
                 "/é/ü.gif"});
  }

  std::string Value() {
    // Address gets a case of its own and also sits inside the srcset form of case 2, which can
    // read "/p-1x.jpg 1x, /p-2x.jpg 2x, x.js 640w".
    switch (Below(6)) {
      case 0:
        return Address();
      case 1:
        return Pick({"stylesheet", "STYLESHEET icon", "alternate stylesheet", "icon", "preload"});
      case 2:
        return "/p-1x.jpg 1x, /p-2x.jpg 2x, " + Address() + " 640w";
      case 3:
        return Pick({"a &amp; b", "&lt;&gt;&quot;&#39;", "&#12354;&#x1F600;", "&nbsp;x&bogus;y", "&", "&#;",
                     "&#x;", "&AMP;", "x&amp", "it's", "say \"hi\""});
      case 4:
        return Pick({"text/javascript", "module", "1", "", "中文", "a=b", "x/y/"});
      default:
        return Text(12);
    }
  }

  std::string Attributes() {
    std::string out;
    // Zero to four attributes. Keys are drawn independently, so one tag can hold the same key
    // twice, also in different letter case such as href and HREF.
    const int count = Below(5);
    for (int i = 0; i < count; ++i) {
      out += Pick({" ", "  ", "\n", "\t", " \r\n "});
      out += Pick({"href",    "HREF", "Href",  "src",   "SRC", "data-src", "data-original", "srcset",
                   "rel",     "alt",  "title", "class", "id",  "type",     "name",          "content",
                   "charset", "x",    "数据",  "=v",    "'q'", "\"k\"",    "a/b",           "dAta-SRC"});
      switch (Below(8)) {
        case 0:
          break;  // no value
        case 1:
          // The value is not escaped: one that holds a double quote, such as say "hi", closes the
          // quoting early and leaves the rest to be read as further attributes.
          out += "=\"" + Value() + "\"";
          break;
        case 2:
          out += "='" + Value() + "'";
          break;
        case 3:
          out += " = \"" + Value() + "\"";
          break;
        case 4: {
          std::string v = Value();
          // An unquoted value would end at a blank or at ">", so these and double quotes become
          // "_" to keep it in one piece: "a b.html" turns into "a_b.html". Single quotes are kept.
          for (char& c : v)
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '>' || c == '"') c = '_';
          out += "=" + v;
          break;
        }
        case 5:
          out += "=''";
          break;
        case 6:
          out += "=\"" + Value() + "'";  // the other quote: runs on
          // This double quote closes the value, so the single quote before it ends up inside the
          // value.
          out += "\"";
          break;
        default:
          // Unlike case 4 the address goes in unquoted and unchanged, so "a b.html" gives the
          // value "a" followed by a key "b.html" without a value.
          out += "=" + Address();
          break;
      }
    }
    return out;
  }

  // Joins 1 to `most` fragments with nothing between them, so neighbours can merge into new
  // sequences. No fragment holds a raw "<", so text cannot open a tag, but quotes and ">" do occur
  // and matter when Value puts the text inside an attribute.
  std::string Text(int most) {
    std::string out;
    const int count = Below(most) + 1;
    for (int i = 0; i < count; ++i)
      out += Pick({"x",
                   "Hello",
                   " ",
                   "\r\n",
                   "\n",
                   "\t",
                   "&amp;",
                   "&lt;b&gt;",
                   "&nbsp;",
                   "中文",
                   "é",
                   "ü",
                   "😀",
                   "\xC3",
                   "\xE4\xB8",
                   "\xFF",
                   "\xED\xA0\x80",
                   "a > b",
                   "\"",
                   "'",
                   "&#65;",
                   "&#x4E2D;",
                   "=",
                   "/",
                   "word ",
                   "  ",
                   "\xF4\x90\x80\x80"});
    return out;
  }

  void Piece(std::string& page) {
    // Drawn before the switch, so it uses up a random number even for the cases that ignore it.
    const std::string name = Name();
    // The number of case labels sets the weight: start tags get 3 of 16, end tags and texts 2
    // each, the other kinds 1 each. Default is reached only by 15, so a new case needs a larger
    // bound here as well.
    switch (Below(16)) {
      case 0:
      case 1:
      case 2:
        // After an unquoted last value the slash touches it, as in href=x.js/>, which differs from
        // a slash that follows a quoted value.
        page += "<" + name + Attributes() + (Chance(10) ? "/" : "") + ">";
        break;
      case 3:
      case 4:
        page += "</" + name + (Chance(10) ? " x=1" : "") + ">";
        break;
      case 5:
      case 6:
        page += Text(8);
        break;
      case 7:
        // The random attributes come before the fixed href, so an href among them makes this one
        // the repeat. One time in five the end tag is left out and the element stays open for the
        // pieces that follow.
        page += "<a" + Attributes() + " href=\"" + Address() + "\">" + Text(4) + (Chance(80) ? "</a>" : "");
        break;
      case 8:
        page += "<img src=\"" + Address() + "\"" + Attributes() + (Chance(30) ? " />" : ">");
        break;
      case 9:
        page += Pick({"<!-- c -->", "<!-->", "<!-x-->", "<!-- a \" --> b \" -->", "<![CDATA[ a>b ]]>",
                      "<?xml version=1.0?>", "<!ELEMENT x>", "<!-- <a href=/hidden> -->", "<!>x>"});
        break;
      case 10:
        page += "<script" + Attributes() + ">";
        page += Pick({"var s='</script>';", "// </script>\n", "/* </script> */", "a=b/</script>", "if(a<b){}",
                      "<!-- x -->", "\n <!-- y </script> -->\n", "s=\"\\\"</script>\";", "x=1", "",
                      "document.write('<a href=\"/w\">')"});
        // "</scripts>" merely begins like the right end tag. It leaves the script open, so later
        // pieces can become part of its body.
        page += Chance(85) ? "</script>" : "</scripts>";
        break;
      case 11:
        page += "<style" + Attributes() + ">";
        page += Pick({"a{b:c}", "<!-- a -->", "\n<!-- b -->", "p{content:'</style>'}", ""});
        page += "</style>";
        break;
      case 12:
        page += "<link rel=\"" + Pick({"stylesheet", "icon", "Stylesheet preload"}) + "\" href=\"" +
                Address() + "\"" + Attributes() + ">";
        break;
      case 13:
        page += "<source srcset=\"" + Value() + "\"" + Attributes() + "><img data-src=\"" + Address() + "\">";
        break;
      case 14:
        page += Pick({"<br>", "<br/>", "</br>", "<p>", "</p>", "<li>", "</ul>", "<>x>", "< a >", "a < b >",
                      "<x/y>", "</>", "<//x>", "<a/>", "<ul><li>1<li>2</ul>", "<div><span>x</div>y"});
        break;
      default:
        // Built by length because a NUL in a string literal would end it; appended in about 3 of
        // 100 pieces of this kind.
        if (Chance(3)) page += std::string(1, '\0');
        // The end tag draws a name of its own, so it seldom matches the start tag and often closes
        // nothing or an outer element.
        page += "<" + name + ">" + Text(3) + "</" + Name() + ">";
        break;
    }
  }

  std::mt19937_64 FRandom;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: random_pages COUNT FOLDER [SEED]\n");
    return 2;
  }
  const int count = std::stoi(argv[1]);
  const std::filesystem::path folder = argv[2];
  // The fixed default makes runs without SEED repeat each other.
  const uint64_t seed = argc > 3 ? std::stoull(argv[3]) : 22;
  std::filesystem::create_directories(folder);
  // One maker serves all pages and its engine runs on from page to page. A larger COUNT with the
  // same seed therefore keeps the earlier pages and adds new ones, but a single page cannot be
  // made without those before it.
  TPageMaker maker(seed);
  for (int i = 0; i < count; ++i) {
    char name[32];
    // Five digits keep the names in order when sorted: 7 gives page-00007.html. A larger number
    // just gets wider, and even ten digits fit in the 32 bytes.
    std::snprintf(name, sizeof name, "page-%05d.html", i);
    // Binary mode keeps CR LF and lone LF as generated on platforms that translate line ends. The
    // temporary stream is flushed and closed at the end of this statement.
    std::ofstream(folder / name, std::ios::binary) << maker.Page();
  }
  return 0;
}
