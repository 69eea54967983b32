// The web archive reader on hand-made archives: every record type in each
// form (plain, one gzip member per record, one gzip stream for the whole
// file, and the same in zstd frames, with and without a dictionary frame),
// read through short reads and with both inflaters; offsets that lead
// back to the same record; and each malformed form as one error, after which
// reading goes on.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>

#include "core/batch/WarcReader.h"
#include "support/WarcMaker.h"

namespace {

using Quorvane::TWarcRecord;
using QuorvaneTest::Pack;
using QuorvaneTest::PackZstd;
using QuorvaneTest::ReadOutcomes;
using QuorvaneTest::ResponseRecord;
using QuorvaneTest::TStringSource;
using QuorvaneTest::WarcRecordText;

// The fields a record must have (those not named are empty).
struct TFields {
  // Most samples are WARC/1.0, so only the 1.1 record names its version. Designated initialisers
  // must follow the order of declaration, so moving a field here means reordering the samples too.
  std::string Version = "WARC/1.0";
  std::string Type = {};
  std::string TargetUri = {};
  std::string Date = {};
  std::string Truncated = {};
  std::string IdentifiedPayloadType = {};
  std::string ContentType = {};
  std::string Block = {};
};

// Pairs the bytes put into an archive with what must be read back, so one sample serves every
// packing.
struct TExpected {
  std::string Text;  // the record as written
  TFields Fields;
};

// Blocks of random bytes, so the members are as long packed as unpacked.
std::string RandomBytes(size_t size, unsigned seed) {
  // A fixed seed makes the bytes repeatable: calling again with the same size and seed gives the
  // same block, which lets a test compare contents without keeping them.
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  // Fills whole four-byte words only. With a size of 1097 the loop writes 1096 bytes and the last
  // one stays zero.
  for (size_t i = 0; i + 4 <= size; i += 4) {
    const uint32_t word = random();
    std::memcpy(&bytes[i], &word, 4);
  }
  return bytes;
}

// One record of each kind, with the fields the reader must give.
std::vector<TExpected> SampleRecords() {
  std::vector<TExpected> records;
  auto add = [&](std::string text, TFields fields) {
    records.push_back({std::move(text), std::move(fields)});
  };
  add(WarcRecordText(
          {"WARC-Type: warcinfo", "WARC-Date: 2024-05-01T10:00:00Z", "Content-Type: application/warc-fields"},
          "software: hand\r\nformat: WARC File Format 1.0\r\n"),
      {.Type = "warcinfo",
       .Date = "2024-05-01T10:00:00Z",
       .ContentType = "application/warc-fields",
       .Block = "software: hand\r\nformat: WARC File Format 1.0\r\n"});
  // WARC/1.0 style target in angle brackets; header names in other letter case.
  add(WarcRecordText({"warc-type: request", "WARC-TARGET-URI: <http://a.example/>",
                      "Content-Type: application/http; msgtype=request"},
                     "GET / HTTP/1.1\r\nHost: a.example\r\n\r\n"),
      {.Type = "request",
       .TargetUri = "http://a.example/",
       .ContentType = "application/http; msgtype=request",
       .Block = "GET / HTTP/1.1\r\nHost: a.example\r\n\r\n"});
  // The block holds blank lines and the text WARC/1.0 right after them, just as a new record would
  // begin. Only a reader that goes by Content-Length gets past it without splitting the record.
  const std::string http =
      "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n<a href=x>x</a>\r\n\r\nWARC/1.0 in a page";
  // The date is not passed in: ResponseRecord writes it itself, so the expected value must agree
  // with that helper.
  add(ResponseRecord("http://a.example/", http), {.Type = "response",
                                                  .TargetUri = "http://a.example/",
                                                  .Date = "2024-05-01T10:00:00Z",
                                                  .ContentType = "application/http; msgtype=response",
                                                  .Block = http});
  // A header line continued on the next; an empty block.
  add(WarcRecordText({"WARC-Type: metadata", "WARC-Target-URI: http://a.example/",
                      "WARC-Date:", "  2024-05-01T10:00:01Z"},
                     ""),
      {.Type = "metadata", .TargetUri = "http://a.example/", .Date = "2024-05-01T10:00:01Z"});
  // WARC-Profile has no counterpart among the compared fields; it is there as a header the reader
  // must pass over without harm to the others.
  add(WarcRecordText({"WARC-Type: revisit", "WARC-Target-URI: http://a.example/",
                      "WARC-Profile: http://netpreserve.org/warc/1.0/revisit/identical-payload-digest"},
                     "HTTP/1.1 200 OK\r\n\r\n"),
      {.Type = "revisit", .TargetUri = "http://a.example/", .Block = "HTTP/1.1 200 OK\r\n\r\n"});
  add(WarcRecordText({"WARC-Type: resource", "WARC-Target-URI: file:///x.txt", "Content-Type: text/plain"},
                     "plain"),
      {.Type = "resource", .TargetUri = "file:///x.txt", .ContentType = "text/plain", .Block = "plain"});
  // WARC/1.1, cut by the crawler: read as it is.
  add(WarcRecordText(
          {"WARC-Type: response", "WARC-Target-URI: https://b.example/p?q=1", "WARC-Truncated: length",
           "WARC-Identified-Payload-Type: text/html", "Content-Type: application/http;msgtype=response"},
          "HTTP/1.1 200 OK\r\n\r\n<p><a href=one>one</a><a hr", "WARC/1.1"),
      {.Version = "WARC/1.1",
       .Type = "response",
       .TargetUri = "https://b.example/p?q=1",
       .Truncated = "length",
       .IdentifiedPayloadType = "text/html",
       .ContentType = "application/http;msgtype=response",
       .Block = "HTTP/1.1 200 OK\r\n\r\n<p><a href=one>one</a><a hr"});
  return records;
}

// A template so that a record can be held against hand-written TFields or against another
// TWarcRecord. Offset, OffsetKind and Length are left out because they depend on the packing;
// callers compare those themselves.
template <class TWant>
void ExpectFields(const TWarcRecord& got, const TWant& want) {
  EXPECT_EQ(got.Version, want.Version);
  EXPECT_EQ(got.Type, want.Type);
  EXPECT_EQ(got.TargetUri, want.TargetUri);
  EXPECT_EQ(got.Date, want.Date);
  EXPECT_EQ(got.Truncated, want.Truncated);
  EXPECT_EQ(got.IdentifiedPayloadType, want.IdentifiedPayloadType);
  EXPECT_EQ(got.ContentType, want.ContentType);
  EXPECT_EQ(got.Block, want.Block);
}

// Reads until Next gives an empty optional. An exception from Next is not caught and fails the
// test, so this suits sound archives; malformed ones go through ReadOutcomes. The piece size sets
// how short the source's reads are, and the record limit is 256 MiB.
std::vector<TWarcRecord> ReadAll(const std::string& archive, size_t piece,
                                 std::unique_ptr<Quorvane::TMemberInflater> inflater = nullptr,
                                 unsigned inflateThreads = 0) {
  // Declared before the reader, and so destroyed after it, since the reader works on this source
  // for its whole life.
  TStringSource source(archive, piece);
  Quorvane::TWarcReader reader(source, 256 << 20, std::move(inflater), inflateThreads);
  std::vector<TWarcRecord> records;
  while (std::optional<TWarcRecord> record = reader.Next()) records.push_back(std::move(*record));
  return records;
}

enum class TForm {
  Plain,
  MemberPerRecord,
  WholeStream,
  FramePerRecord,
  WholeFrame,
  FramePerRecordWithDictionary,        // the dictionary frame as it is
  FramePerRecordWithPackedDictionary,  // the dictionary frame zstd-packed
};
// A new TForm value must be listed here as well, or the test over every form passes it by
// unnoticed.
constexpr TForm kForms[] = {TForm::Plain,
                            TForm::MemberPerRecord,
                            TForm::WholeStream,
                            TForm::FramePerRecord,
                            TForm::WholeFrame,
                            TForm::FramePerRecordWithDictionary,
                            TForm::FramePerRecordWithPackedDictionary};

// The dictionary of the zstd forms that have one: bytes the records share.
const std::string kDictionary =
    "WARC/1.0\r\nWARC-Type: response\r\nWARC-Date: 2024-05-01T10:00:00Z\r\nContent-Type: application/http; "
    "msgtype=response\r\nContent-Length: HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n<html><a href=";

// The archive in `form`, and each record's offset (with its kind) as the reader must give it.
std::string Archive(const std::vector<std::string>& texts, TForm form,
                    std::vector<std::pair<uint64_t, Quorvane::TWarcOffsetKind>>& offsets,
                    int strategy = Z_DEFAULT_STRATEGY) {
  // With a dictionary, its frame comes first in the archive, so the first record's offset is the
  // size of that frame and not 0.
  const bool dictionary =
      form == TForm::FramePerRecordWithDictionary || form == TForm::FramePerRecordWithPackedDictionary;
  const bool perRecord = form == TForm::MemberPerRecord || form == TForm::FramePerRecord || dictionary;
  // Per-record forms grow this string and leave whole empty; the other forms do the reverse. The
  // returns at the end pick the one that was filled.
  std::string archive = dictionary ? QuorvaneTest::ZstdDictionaryFrame(
                                         kDictionary, form == TForm::FramePerRecordWithPackedDictionary)
                                   : "";
  std::string whole;
  for (const std::string& text : texts) {
    if (perRecord) {
      // Noted before the packed text is appended, so it is where the member or frame begins in the
      // file.
      offsets.push_back({archive.size(), Quorvane::TWarcOffsetKind::File});
      archive += form == TForm::MemberPerRecord ? Pack(text, QuorvaneTest::TPacking::Gzip, 6, strategy)
                                                : PackZstd(text, dictionary ? kDictionary : "");
    } else {
      // Inside one big stream only the first record can be reached by a file offset. If the first
      // text has 100 bytes, the offsets are 0 of kind File and then 100 of kind Stream, counted in
      // unpacked bytes. A plain archive has only the kind File.
      offsets.push_back({whole.size(), form != TForm::Plain && !whole.empty()
                                           ? Quorvane::TWarcOffsetKind::Stream
                                           : Quorvane::TWarcOffsetKind::File});
      whole += text;
    }
  }
  if (form == TForm::Plain) return whole;
  // The strategy reaches gzip packing alone; the zstd calls take none.
  if (form == TForm::WholeStream) return Pack(whole, QuorvaneTest::TPacking::Gzip, 6, strategy);
  if (form == TForm::WholeFrame) return PackZstd(whole);
  return archive;
}

TEST(WarcReader, ReadsEveryRecordOfEachFormWithItsOffset) {
  const std::vector<TExpected> expected = SampleRecords();
  std::vector<std::string> texts;
  for (const TExpected& record : expected) texts.push_back(record.Text);
  for (TForm form : kForms) {
    std::vector<std::pair<uint64_t, Quorvane::TWarcOffsetKind>> offsets;
    const std::string archive = Archive(texts, form, offsets);
    // Three ways to inflate: libdeflate alone, zlib alone, and libdeflate with three inflate
    // threads. All must give the same records and offsets.
    for (auto [zlib, threads] : {std::pair{false, 0u}, std::pair{true, 0u}, std::pair{false, 3u}}) {
      // A piece of 1 MiB hands over these small archives in one read; pieces of 7 bytes split
      // version lines, headers and member beginnings over several reads.
      for (size_t piece : {size_t{1} << 20, size_t{7}}) {
        SCOPED_TRACE(testing::Message() << "form " << int(form) << ", zlib " << zlib << ", inflate threads "
                                        << threads << ", piece " << piece);
        const std::vector<TWarcRecord> records =
            ReadAll(archive, piece, zlib ? Quorvane::MakeZlibInflater() : Quorvane::MakeLibdeflateInflater(),
                    threads);
        // ASSERT, because the loop below indexes the expected records with the same number.
        ASSERT_EQ(records.size(), expected.size());
        for (size_t i = 0; i < records.size(); ++i) {
          SCOPED_TRACE(i);
          ExpectFields(records[i], expected[i].Fields);
          EXPECT_EQ(records[i].Offset, offsets[i].first);
          EXPECT_EQ(records[i].OffsetKind, offsets[i].second);
        }
      }
    }
  }
}

// A user seeks to a record's offset in the file and reads one record there;
// its offset and length cut out exactly that record (a gzip member: the member).
TEST(WarcReader, OffsetInTheFileLeadsBackToTheSameRecord) {
  std::vector<std::string> texts;
  for (const TExpected& record : SampleRecords()) texts.push_back(record.Text);
  // Only forms where every record can be read by itself. In a whole stream later offsets do not
  // point into the file, and a frame packed with a dictionary cannot be unpacked once the
  // dictionary frame before it is cut away.
  for (TForm form : {TForm::Plain, TForm::MemberPerRecord, TForm::FramePerRecord}) {
    std::vector<std::pair<uint64_t, Quorvane::TWarcOffsetKind>> offsets;
    const std::string archive = Archive(texts, form, offsets);
    for (const TWarcRecord& record : ReadAll(archive, 1 << 20)) {
      // Cuts at the offset but keeps the rest of the archive, so more records may follow; only the
      // first is compared.
      const std::vector<TWarcRecord> again = ReadAll(archive.substr(record.Offset), 1 << 20);
      ASSERT_FALSE(again.empty());
      ExpectFields(again.front(), record);
      // Cuts by the length too. A length too great would let in bytes of the next record, and one
      // too small would lose the end of this one; exactly one record must come out.
      const std::vector<TWarcRecord> alone = ReadAll(archive.substr(record.Offset, record.Length), 1 << 20);
      ASSERT_EQ(alone.size(), 1u);
      ExpectFields(alone.front(), record);
      EXPECT_EQ(alone.front().Length, record.Length);
    }
  }
}

// Longer than the read-ahead (a whole-file stream), longer than a member
// inflated at once (a long page in its own member): inflated piece by piece.
TEST(WarcReader, MembersNotWholeInMemoryAreInflatedPieceByPiece) {
  // Three blocks of 1.5 MiB (3 << 19 = 1572864 bytes) that hardly shrink, so the packed stream is
  // long as well as the unpacked one.
  std::vector<std::string> texts;
  for (unsigned i = 0; i < 3; ++i)
    texts.push_back(
        WarcRecordText({"WARC-Type: resource", "WARC-Target-URI: http://r.example/" + std::to_string(i)},
                       RandomBytes(3 << 19, i)));
  // Just over 8 MiB of a single letter: tiny when packed, long only once inflated, the opposite
  // case to the random blocks.
  std::string longPage((8 << 20) + 1000, 'a');
  texts.push_back(ResponseRecord("http://long.example/", "HTTP/1.1 200 OK\r\n\r\n" + longPage));
  for (TForm form : {TForm::MemberPerRecord, TForm::WholeStream, TForm::FramePerRecord, TForm::WholeFrame}) {
    SCOPED_TRACE(int(form));
    std::vector<std::pair<uint64_t, Quorvane::TWarcOffsetKind>> offsets;
    // Z_RLE looks only for runs of one byte, which is enough to shrink the long page and spares
    // the packer a search through random bytes.
    const std::string archive = Archive(texts, form, offsets, Z_RLE);
    const std::vector<TWarcRecord> records = ReadAll(archive, 1 << 20);
    ASSERT_EQ(records.size(), texts.size());
    for (size_t i = 0; i < records.size(); ++i) {
      EXPECT_EQ(records[i].Offset, offsets[i].first);
      // The 19 is the length of the HTTP status line and the blank line after it: 15 characters
      // and two line ends of two bytes.
      EXPECT_EQ(records[i].Block.size(), i < 3 ? size_t{3} << 19 : longPage.size() + 19);
    }
    // Sizes alone would not show mixed-up contents. The middle random record is compared byte for
    // byte, rebuilt from its size and seed.
    EXPECT_EQ(records[1].Block, RandomBytes(3 << 19, 1));
  }
}

// Inflate threads guess where members begin: whatever the guesses, the
// records are those the reader alone reads. The archives: many members of a
// record each; a record whose block holds a whole gzip member's bytes as
// they are (packed stored, so that the guess inside it inflates whole); a
// member of several records among them; a record over two members; a
// whole-file stream.
TEST(WarcReader, InflateThreadsReadTheRecordsTheReaderAloneReads) {
  // Block sizes run through seven steps from 100 to 6082 random bytes, besides the short HTTP
  // head, so member beginnings fall at uneven distances.
  std::vector<std::string> texts;
  for (unsigned i = 0; i < 60; ++i)
    texts.push_back(
        ResponseRecord("http://p.example/" + std::to_string(i),
                       "HTTP/1.1 200 OK\r\n\r\n<a href=x>" + RandomBytes(100 + 997 * (i % 7), i)));
  std::string manyMembers;
  for (const std::string& text : texts) manyMembers += Pack(text);
  const std::string inner = Pack(texts[1]);
  // Level 0 stores the bytes without compressing them, so the inner member stands in the file
  // unchanged and looks like a real member beginning.
  const std::string holder =
      Pack(WarcRecordText({"WARC-Type: resource", "WARC-Target-URI: http://h.example/"},
                          "stored " + inner + " as it is"),
           QuorvaneTest::TPacking::Gzip, 0);
  // Guards the set-up: if packing had altered or split the inner bytes, the archive would no
  // longer hold a false beginning and the test would prove nothing.
  ASSERT_NE(holder.find(inner), std::string::npos);
  const std::string several = Pack(texts[2] + texts[3] + texts[4]);
  // Cuts one record's text after 300 bytes and packs each part by itself, so the second member
  // begins in the middle of a record.
  const std::string split = Pack(texts[5].substr(0, 300)) + Pack(texts[5].substr(300));
  const std::vector<std::pair<std::string, std::string>> archives = {
      {"many members", manyMembers},
      {"a member's bytes inside a record", Pack(texts[0]) + holder + inner + Pack(texts[6])},
      {"several records in a member, a record over two", Pack(texts[0]) + several + split + Pack(texts[6])},
      {"a whole-file stream", Pack(texts[0] + texts[1] + texts[2])},
  };
  for (const auto& [name, archive] : archives) {
    for (size_t piece : {size_t{1} << 20, size_t{9}}) {
      SCOPED_TRACE(name + ", piece " + std::to_string(piece));
      // Read with no inflate threads and the same piece size; this is the measure for the threaded
      // readings.
      const std::vector<TWarcRecord> alone = ReadAll(archive, piece);
      for (unsigned threads : {1u, 4u}) {
        const std::vector<TWarcRecord> records = ReadAll(archive, piece, nullptr, threads);
        ASSERT_EQ(records.size(), alone.size());
        for (size_t i = 0; i < records.size(); ++i) {
          ExpectFields(records[i], alone[i]);
          EXPECT_EQ(records[i].Offset, alone[i].Offset);
          EXPECT_EQ(records[i].OffsetKind, alone[i].OffsetKind);
        }
      }
    }
  }
  // The comparisons above would also pass if both ways lost the same records. Here the count is
  // tied to the 60 that were packed.
  EXPECT_EQ(ReadAll(manyMembers, 1 << 20, nullptr, 4).size(), texts.size());
}

struct TMalformed {
  std::string Name;
  std::string Archive;
  // Listed in reading order, records and errors together, so an extra or missing error shows as a
  // different count.
  std::vector<std::string>
      Outcomes;  // as ReadOutcomes writes them; an error's message is matched by its start
  // Comes last and has a default, so a case gives it only when it needs a smaller limit.
  size_t MaxRecordBytes = 256 << 20;
};

std::string Response(int i) {
  return ResponseRecord("http://m.example/" + std::to_string(i), "HTTP/1.1 200 OK\r\n\r\nx");
}
std::string Ok(int i, uint64_t offset) {
  return "response http://m.example/" + std::to_string(i) + " @" + std::to_string(offset);
}
// Packs each text with the same defaults as the single packed texts in the cases, so offsets can
// be added up from their sizes.
std::string Members(const std::vector<std::string>& texts) {
  std::string archive;
  for (const std::string& text : texts) archive += Pack(text);
  return archive;
}

// Most cases put one malformed piece between sound records. The last outcome then shows both that
// reading went on and that it resumed at the right offset, worked out from the sizes of the pieces
// before it.
std::vector<TMalformed> MalformedCases() {
  const std::string r1 = Response(1), r2 = Response(2), r3 = Response(3);
  const std::string g1 = Pack(r1), g2 = Pack(r2), g3 = Pack(r3);
  std::vector<TMalformed> cases;
  // Seventeen characters and a line end of two bytes make the 19 bytes the first message names.
  const std::string garbage = "this is no record\r\n";
  cases.push_back({"garbage between plain records",
                   r1 + garbage + r2,
                   {Ok(1, 0), "error @" + std::to_string(r1.size()) + ": no WARC record here: 19 bytes",
                    Ok(2, r1.size() + garbage.size())}});
  cases.push_back({"garbage between gzip members",
                   g1 + garbage + g2,
                   {Ok(1, 0), "error @" + std::to_string(g1.size()) + ": bytes that are not a gzip member",
                    Ok(2, g1.size() + garbage.size())}});
  // Half the size is rounded down, and the same division stands in the expected offset, so the two
  // agree for odd sizes too.
  cases.push_back(
      {"a member cut short, then a whole one",
       g1 + g2.substr(0, g2.size() / 2) + g3,
       {Ok(1, 0), "error @" + std::to_string(g1.size()) + ": ", Ok(3, g1.size() + g2.size() / 2)}});
  std::string damaged = g2;
  // Changes every third byte between the gzip header of ten bytes and the trailer of eight. The
  // member keeps its beginning and its length, so it is still taken for a member and the next
  // one's offset does not move.
  for (size_t i = 12; i < damaged.size() - 8; i += 3) damaged[i] = static_cast<char>(damaged[i] ^ 0x5A);
  cases.push_back(
      {"a damaged member",
       g1 + damaged + g3,
       {Ok(1, 0), "error @" + std::to_string(g1.size()) + ": ", Ok(3, g1.size() + damaged.size())}});
  // Random bytes keep the packed member over 3000 bytes long, so cutting it at half falls inside
  // the block and not in the headers.
  const std::string g4 =
      Pack(ResponseRecord("http://m.example/4", "HTTP/1.1 200 OK\r\n\r\n" + RandomBytes(3000, 4)));
  // Its record's bytes come out whole, then the member breaks: one error, not
  // one for the record and one for the member.
  cases.push_back(
      {"a member cut near its end, then a whole one",
       g1 + g4.substr(0, g4.size() - 20) + g3,
       {Ok(1, 0), "error @" + std::to_string(g1.size()) + ": ", Ok(3, g1.size() + g4.size() - 20)}});
  cases.push_back({"a file cut within its last member",
                   g1 + g4.substr(0, g4.size() / 2),
                   {Ok(1, 0), "error @" + std::to_string(g1.size()) + ": the record is cut short"}});
  // A record ends with two line ends, four bytes; taking six away cuts into the block itself.
  cases.push_back({"a plain file cut within its last record",
                   r1 + r2.substr(0, r2.size() - 6),
                   {Ok(1, 0), "error @" + std::to_string(r1.size()) + ": the record is cut short"}});
  cases.push_back({"a plain file cut within the headers",
                   r1 + r2.substr(0, 40),
                   {Ok(1, 0), "error @" + std::to_string(r1.size()) + ": the WARC headers are cut short"}});
  // Sound as it stands, with a length of 3 for "abc"; the next two lines make the bad one from it.
  const std::string badLength = WarcRecordText({"WARC-Type: resource"}, "abc", "WARC/1.0");
  std::string letters = badLength;
  // Replaces nine characters by ten, so the text grows by one byte. The expected offsets use the
  // size after the change.
  letters.replace(letters.find("Length: 3"), 9, "Length: 3x");
  cases.push_back({"a Content-Length that is no number",
                   r1 + letters + r2,
                   {Ok(1, 0), "error @" + std::to_string(r1.size()) + ": bad Content-Length \"3x\"",
                    Ok(2, r1.size() + letters.size())}});
  cases.push_back({"a Content-Length that is no number, in a member",
                   Members({r1, letters, r2}),
                   {Ok(1, 0), "error @" + std::to_string(g1.size()) + ": bad Content-Length",
                    Ok(2, g1.size() + Pack(letters).size())}});
  // Claims 13 bytes where the block has 3. In a plain file the claimed block takes "abc", the four
  // bytes of line ends and the first six bytes of the next record, so reading has to go back to
  // find that record at its true beginning.
  const std::string longer = WarcRecordText({"WARC-Type: resource"}, "abc", "WARC/1.0", 13);
  cases.push_back({"a Content-Length too long",
                   r1 + longer + r2,
                   {Ok(1, 0), "error @" + std::to_string(r1.size()) + ": the record does not end where",
                    Ok(2, r1.size() + longer.size())}});
  // The same record alone in a member has just seven bytes after its headers, so the claim runs
  // past the member's end and the error says so.
  cases.push_back(
      {"a Content-Length too long, in a member",
       Members({r1, longer, r2}),
       {Ok(1, 0),
        "error @" + std::to_string(g1.size()) + ": the record's Content-Length of 13 bytes runs past",
        Ok(2, g1.size() + Pack(longer).size())}});
  // Claims 4 bytes of a block of 10: after "abcd" the reader finds "efgh" where two line ends are
  // due. The fault lies within the record, so plain and packed forms give the same message.
  const std::string shorter = WarcRecordText({"WARC-Type: resource"}, "abcdefghij", "WARC/1.0", 4);
  for (bool gzip : {false, true})
    cases.push_back(
        {gzip ? "a Content-Length too short, in a member" : "a Content-Length too short",
         gzip ? Members({r1, shorter, r2}) : r1 + shorter + r2,
         {Ok(1, 0),
          "error @" + std::to_string(gzip ? g1.size() : r1.size()) + ": the record does not end where",
          Ok(2, gzip ? g1.size() + Pack(shorter).size() : r1.size() + shorter.size())}});
  // Written out by hand because WarcRecordText puts in a Content-Length of its own.
  std::string noLength = "WARC/1.0\r\nWARC-Type: resource\r\n\r\nabc\r\n\r\n";
  cases.push_back({"no Content-Length",
                   r1 + noLength + r2,
                   {Ok(1, 0), "error @" + std::to_string(r1.size()) + ": no Content-Length header",
                    Ok(2, r1.size() + noLength.size())}});
  const std::string noType = WarcRecordText({"WARC-Target-URI: http://m.example/"}, "abc");
  cases.push_back({"no WARC-Type",
                   Members({r1, noType, r2}),
                   {Ok(1, 0), "error @" + std::to_string(g1.size()) + ": no WARC-Type header",
                    Ok(2, g1.size() + Pack(noType).size())}});
  const std::string badVersion = WarcRecordText({"WARC-Type: resource"}, "abc", "WARC/one");
  cases.push_back({"a version line that is no version",
                   r1 + badVersion + r2,
                   {Ok(1, 0), "error @" + std::to_string(r1.size()) + ": bad WARC version line \"WARC/one\"",
                    Ok(2, r1.size() + badVersion.size())}});
  // The block is 19 bytes of HTTP head and 5000 letters, 5019 in all, against a limit of 1000. The
  // neighbours' blocks of 20 bytes stay under it.
  const std::string big =
      ResponseRecord("http://m.example/big", "HTTP/1.1 200 OK\r\n\r\n" + std::string(5000, 'b'));
  // Packed, the same letters take far less room in the file, yet the error must be the same: the
  // limit is held against the unpacked block.
  for (bool gzip : {false, true})
    cases.push_back({gzip ? "a member that inflates past the record limit" : "a record past the limit",
                     gzip ? Members({r1, big, r2}) : r1 + big + r2,
                     {Ok(1, 0),
                      "error @" + std::to_string(gzip ? g1.size() : r1.size()) +
                          ": the record's block of 5019 bytes is larger than the limit of 1000 bytes",
                      Ok(2, gzip ? g1.size() + Pack(big).size() : r1.size() + big.size())},
                     1000});
  // A member whose record is followed by 8 MB of zeros inside the same member.
  const std::string bomb = Pack(r2 + std::string(8 << 20, '\0'), QuorvaneTest::TPacking::Gzip, 9);
  // The record before the zeros is still given. The error's place is written with a tilde and
  // counts unpacked bytes, r1 and r2 together, since the zeros have no file offset of their own; 8
  // << 20 is the 8388608 in the message.
  cases.push_back(
      {"a member that inflates far past its record",
       g1 + bomb + g3,
       {Ok(1, 0), Ok(2, g1.size()),
        "error @~" + std::to_string(r1.size() + r2.size()) + ": no WARC record here: 8388608 bytes",
        Ok(3, g1.size() + bomb.size())}});
  // zstd: frames are members, with a dictionary frame that may begin the file.
  const std::string z1 = PackZstd(r1), z2 = PackZstd(r2), z3 = PackZstd(r3);
  cases.push_back({"garbage between zstd frames",
                   z1 + garbage + z2,
                   {Ok(1, 0), "error @" + std::to_string(z1.size()) + ": bytes that are not a zstd frame",
                    Ok(2, z1.size() + garbage.size())}});
  cases.push_back(
      {"a zstd frame cut short, then a whole one",
       z1 + z2.substr(0, z2.size() / 2) + z3,
       {Ok(1, 0), "error @" + std::to_string(z1.size()) + ": ", Ok(3, z1.size() + z2.size() / 2)}});
  std::string damagedFrame = z2;
  // Keeps the frame's first 12 bytes and its last four, where a checksum stands if there is one.
  // The length does not change, so the size of z2 still serves for the next offset.
  for (size_t i = 12; i < damagedFrame.size() - 4; i += 3)
    damagedFrame[i] = static_cast<char>(damagedFrame[i] ^ 0x5A);
  cases.push_back({"a damaged zstd frame",
                   z1 + damagedFrame + z3,
                   {Ok(1, 0), "error @" + std::to_string(z1.size()) + ": ", Ok(3, z1.size() + z2.size())}});
  const std::string z4 =
      PackZstd(ResponseRecord("http://m.example/4", "HTTP/1.1 200 OK\r\n\r\n" + RandomBytes(3000, 4)));
  cases.push_back({"a file cut within its last zstd frame",
                   z1 + z4.substr(0, z4.size() / 2),
                   {Ok(1, 0), "error @" + std::to_string(z1.size()) + ": the record is cut short"}});
  const std::string skippable = QuorvaneTest::ZstdSkippableFrame("not for the reader", 0x184D2A50);
  const std::string lateDictionary = QuorvaneTest::ZstdDictionaryFrame(kDictionary, false);
  // Neither frame gives an outcome, but both count in the offsets of the records after them. The
  // late dictionary must not be applied either: z3 was packed without one.
  cases.push_back({"skippable frames between zstd frames, a dictionary frame not first among them",
                   z1 + skippable + z2 + lateDictionary + z3,
                   {Ok(1, 0), Ok(2, z1.size() + skippable.size()),
                    Ok(3, z1.size() + skippable.size() + z2.size() + lateDictionary.size())}});
  // Cut after 20 bytes, so nothing can follow and the one error is the whole result.
  cases.push_back({"a zstd dictionary frame cut short",
                   QuorvaneTest::ZstdDictionaryFrame(kDictionary, false).substr(0, 20),
                   {"error @0: the zstd dictionary at file offset 0 is cut short"}});
  std::string badDictionary = PackZstd(kDictionary);
  // Leaves the opening bytes as they are, so the dictionary still looks zstd-packed and fails only
  // when it is unpacked.
  for (size_t i = 12; i < badDictionary.size(); i += 5)
    badDictionary[i] = static_cast<char>(badDictionary[i] ^ 0x5A);
  // Wrapped only after the damage, so the outer frame is sound and has the right length. The
  // reader can step over it, and the frames behind it need no dictionary.
  const std::string badDictionaryFrame = QuorvaneTest::ZstdSkippableFrame(badDictionary);
  cases.push_back({"a zstd dictionary that cannot be unpacked, then frames that need none",
                   badDictionaryFrame + z1 + z2,
                   {"error @0: the zstd dictionary at file offset 0 cannot be used",
                    Ok(1, badDictionaryFrame.size()), Ok(2, badDictionaryFrame.size() + z1.size())}});
  const std::string longerZstd = PackZstd(longer);
  cases.push_back({"a Content-Length too long, in a zstd frame",
                   z1 + longerZstd + z2,
                   {Ok(1, 0),
                    "error @" + std::to_string(z1.size()) +
                        ": the record's Content-Length of 13 bytes runs past the end of its zstd frame",
                    Ok(2, z1.size() + longerZstd.size())}});
  cases.push_back({"no archive at all",
                   "<html>hello</html>",
                   {"error @0: no WARC record here: 18 bytes of something else up to the end"}});
  // No bytes are no records and no error, unlike the case before it, where 18 bytes of something
  // else give one.
  cases.push_back({"an empty file", "", {}});
  // The blank lines are two bytes, one and two, hence the 5. They include a bare newline and must
  // not be reported as garbage.
  cases.push_back({"blank lines between records", r1 + "\r\n\n\r\n" + r2, {Ok(1, 0), Ok(2, r1.size() + 5)}});
  return cases;
}

// With inflate threads too: the guesses of where members begin (garbage,
// damaged and cut members among them) change nothing.
TEST(WarcReader, EachMalformedFormIsOneErrorAndReadingGoesOn) {
  for (const TMalformed& malformed : MalformedCases()) {
    // Whole reads and reads of 5 bytes, each with no inflate threads and with two; all four must
    // give the same outcomes.
    for (auto [piece, threads] : {std::pair{size_t{1} << 20, 0u}, std::pair{size_t{5}, 0u},
                                  std::pair{size_t{1} << 20, 2u}, std::pair{size_t{5}, 2u}}) {
      SCOPED_TRACE(malformed.Name + ", piece " + std::to_string(piece) + ", inflate threads " +
                   std::to_string(threads));
      const std::vector<std::string> outcomes =
          ReadOutcomes(malformed.Archive, malformed.MaxRecordBytes, piece, nullptr, threads);
      // Checked first, with ASSERT, because the loop indexes the expected list by the number of
      // actual outcomes.
      ASSERT_EQ(outcomes.size(), malformed.Outcomes.size()) << testing::PrintToString(outcomes);
      for (size_t i = 0; i < outcomes.size(); ++i)
        EXPECT_EQ(outcomes[i].substr(0, malformed.Outcomes[i].size()), malformed.Outcomes[i]) << outcomes[i];
    }
  }
}

// A source that fails: its error goes to the caller as it is.
// A member cut by any few bytes at its end, a whole member after it: the
// cut member gives its record or one error, never an error for its record and
// another for its damage; the next member's record is read.
TEST(WarcReader, AMemberCutAtItsEndIsOneErrorAtMost) {
  const std::string g1 = Pack(Response(1)), g3 = Pack(Response(3));
  const std::string g4 =
      Pack(ResponseRecord("http://m.example/4", "HTTP/1.1 200 OK\r\n\r\n" + RandomBytes(3000, 4)));
  // Cuts of up to 8 bytes touch only the gzip trailer; longer ones also reach the compressed data.
  // Both sides of that border are tried.
  for (size_t cut = 1; cut <= 40; ++cut) {
    SCOPED_TRACE(cut);
    const std::vector<std::string> outcomes = ReadOutcomes(g1 + g4.substr(0, g4.size() - cut) + g3);
    size_t errors = 0;
    for (const std::string& outcome : outcomes) errors += outcome.starts_with("error") ? 1 : 0;
    // One error for each cut, whether or not the record's own bytes came out whole.
    EXPECT_EQ(errors, 1u) << testing::PrintToString(outcomes);
    // Leaves room for the first record, the cut member's record, its error and the last record,
    // and for nothing more.
    EXPECT_LE(outcomes.size(), 4u) << testing::PrintToString(outcomes);
    ASSERT_FALSE(outcomes.empty());
    // The last outcome must be the whole member's record at its true place, so the cut did not
    // swallow its beginning.
    EXPECT_EQ(outcomes.back(), Ok(3, g1.size() + g4.size() - cut));
  }
}

TEST(WarcReader, ReadErrorOfTheSourceReachesTheCaller) {
  struct TFailing : Quorvane::TByteSource {
    size_t Read(char*, size_t) override { throw std::runtime_error("cannot read the archive: disk on fire"); }
  } source;
  // Built outside the EXPECT_THROW, so constructing the reader must not yet read from the source;
  // the error may come only from Next.
  Quorvane::TWarcReader reader(source);
  EXPECT_THROW(
      {
        try {
          // EXPECT_THROW checks just the type. The inner catch compares the text, which must
          // arrive with nothing added, and throws again so that the macro still sees the
          // exception.
          reader.Next();
        } catch (const std::runtime_error& error) {
          EXPECT_STREQ(error.what(), "cannot read the archive: disk on fire");
          throw;
        }
      },
      std::runtime_error);
}

}  // namespace
