// Netpbm pictures: PBM, PGM and PPM in their ASCII and binary forms, and PAM. Binary PGM and PPM with
// a maximum of 255 go to the stb decoder; every other form is read here (this stb release returns too
// small a buffer for 16-bit Netpbm files converted to four channels).

#include <charconv>
#include <string_view>

#include "scene/model/picture_limits.hpp"
#include "scene/model/raster_decoder.hpp"

namespace vorn::scene {

namespace {

// A fixed set of six bytes, so the answer does not change with the locale.
bool is_space(std::uint8_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// A forward cursor over bytes it does not own: the words and spans it hands out point into the
// caller's buffer and last only as long as that does. decode_pnm starts it after the two magic
// bytes, so positions count from there.
class PnmScanner {
 public:
  explicit PnmScanner(std::span<const std::uint8_t> bytes) : b_(bytes) {}

  // A comment runs up to its CR or LF, which the next turn of the loop takes as white space, so
  // comments and blank lines may alternate freely. Stops at the first other byte or at the end of
  // the data.
  void skip_space_and_comments() {
    while (at_ < b_.size()) {
      if (is_space(b_[at_])) {
        ++at_;
      } else if (b_[at_] == '#') {
        while (at_ < b_.size() && b_[at_] != '\n' && b_[at_] != '\r') ++at_;
      } else {
        break;
      }
    }
  }
  // Reads unsigned decimal digits and stops right after the last one, which take_one_space relies
  // on. from_chars skips no white space itself, and a sign, a missing digit or a value beyond 64
  // bits gives nothing.
  std::optional<std::uint64_t> number() {
    skip_space_and_comments();
    const char* first = reinterpret_cast<const char*>(b_.data() + at_);
    const char* last = reinterpret_cast<const char*>(b_.data() + b_.size());
    std::uint64_t v = 0;
    const auto [end, ec] = std::from_chars(first, last, v);
    if (ec != std::errc() || end == first) return std::nullopt;
    at_ += static_cast<std::size_t>(end - first);
    return v;
  }
  // One digit of an ASCII bitmap, which may stand without separators.
  std::optional<std::uint8_t> bit() {
    skip_space_and_comments();
    if (at_ >= b_.size() || (b_[at_] != '0' && b_[at_] != '1')) return std::nullopt;
    // Takes a single digit, so "101" is three samples here where number() would read one hundred
    // and one.
    return static_cast<std::uint8_t>(b_[at_++] - '0');
  }
  // A header line's word (PAM).
  std::string_view word() {
    while (at_ < b_.size() && (b_[at_] == ' ' || b_[at_] == '\t')) ++at_;
    // Only blanks and tabs were skipped: a key without a value yields an empty word instead of the
    // next line's key.
    const std::size_t start = at_;
    while (at_ < b_.size() && !is_space(b_[at_])) ++at_;
    return {reinterpret_cast<const char*>(b_.data() + start), at_ - start};
  }
  void next_line() {
    while (at_ < b_.size() && b_[at_] != '\n') ++at_;
    if (at_ < b_.size()) ++at_;
  }
  // Binary data starts after exactly one white-space byte following the header.
  bool take_one_space() {
    if (at_ >= b_.size() || !is_space(b_[at_])) return false;
    ++at_;
    return true;
  }
  std::span<const std::uint8_t> rest() const { return b_.subspan(at_); }
  std::size_t position() const { return at_; }
  void seek(std::size_t at) { at_ = at; }

 private:
  std::span<const std::uint8_t> b_;
  std::size_t at_ = 0;
};

struct PnmLayout {
  // Zero stands for not given, which is how read_pam notices that a header lacks one of its four
  // keys.
  std::uint64_t width = 0, height = 0, depth = 0, maxval = 0;
  bool bitmap = false;       // PBM: 1 means black
  bool white_is_one = false; // PAM BLACKANDWHITE: 1 means white
};

// Scales 0..maxval to 0..255, rounding to nearest: 50 of 100 gives (12750 + 50) / 100 = 128. A
// sample above maxval becomes 255 instead of wrapping in the cast. maxval must not be zero, which
// both header readers check.
std::uint8_t scale(std::uint64_t v, std::uint64_t maxval) {
  if (v >= maxval) return 255;
  return static_cast<std::uint8_t>((v * 255 + maxval / 2) / maxval);
}

// Writes one pixel from its samples (grey, grey + alpha, RGB or RGB + alpha).
void put_samples(std::uint8_t* p, const std::uint64_t* s, const PnmLayout& l) {
  // The two bilevel kinds have opposite polarity: a 0 sample is white in a PBM and black in a PAM
  // BLACKANDWHITE. maxval plays no part here.
  if (l.bitmap || l.white_is_one) {
    const bool white = l.bitmap ? s[0] == 0 : s[0] != 0;
    p[0] = p[1] = p[2] = white ? 255 : 0;
    p[3] = l.depth == 2 ? (s[1] != 0 ? 255 : 0) : 255;
    return;
  }
  if (l.depth <= 2) {
    p[0] = p[1] = p[2] = scale(s[0], l.maxval);
    p[3] = l.depth == 2 ? scale(s[1], l.maxval) : 255;
  } else {
    p[0] = scale(s[0], l.maxval);
    p[1] = scale(s[1], l.maxval);
    p[2] = scale(s[2], l.maxval);
    p[3] = l.depth >= 4 ? scale(s[3], l.maxval) : 255;
  }
}

PictureResult read_ascii(PnmScanner& in, const PnmLayout& l) {
  // Each sample takes at least one byte of text: a short file is refused before allocating.
  if (l.width * l.height * l.depth > in.rest().size()) return std::unexpected("fewer samples than pixels");
  const LargeDecodeTurn turn(l.width, l.height);
  PictureResult raster = new_raster(l.width, l.height);
  if (!raster) return raster;
  std::uint64_t s[4] = {};
  for (std::uint64_t i = 0; i < l.width * l.height; ++i) {
    for (std::uint64_t k = 0; k < l.depth; ++k) {
      const auto v = l.bitmap ? std::optional<std::uint64_t>(in.bit()) : in.number();
      // The length check above counts separators and comments as if they were samples, so a text
      // can pass it and still run out here.
      if (!v) return std::unexpected("missing sample");
      s[k] = *v;
    }
    put_samples(raster->pixels.data() + i * 4, s, l);
  }
  return raster;
}

PictureResult read_binary(std::span<const std::uint8_t> data, const PnmLayout& l) {
  const LargeDecodeTurn turn(l.width, l.height);
  if (l.bitmap) {
    // Each row is padded to whole bytes: 10 pixels take (10 + 7) / 8 = 2 bytes, and the last 6
    // bits are ignored.
    const std::uint64_t stride = (l.width + 7) / 8;
    if (stride * l.height > data.size()) return std::unexpected("fewer bytes than pixels");
    PictureResult raster = new_raster(l.width, l.height);
    if (!raster) return raster;
    for (std::uint64_t y = 0; y < l.height; ++y)
      for (std::uint64_t x = 0; x < l.width; ++x) {
        // The leftmost pixel is the highest bit: x = 9 reads the row's byte 1 shifted down by 7 -
        // 1 = 6.
        const std::uint64_t s[1] = {static_cast<std::uint64_t>((data[y * stride + x / 8] >> (7 - x % 8)) & 1)};
        put_samples(raster->pixels.data() + (y * l.width + x) * 4, s, l);
      }
    return raster;
  }
  // Samples above 255 take two bytes, high byte first: 1, 2 is 258.
  const std::uint64_t sample_bytes = l.maxval > 255 ? 2 : 1;
  // The loop below indexes without further checks and relies on this one. A 2 x 2 RGB picture with
  // maxval 65535 needs 2 * 2 * 3 * 2 = 24 bytes; bytes beyond that are ignored.
  if (l.width * l.height * l.depth * sample_bytes > data.size()) return std::unexpected("fewer bytes than pixels");
  PictureResult raster = new_raster(l.width, l.height);
  if (!raster) return raster;
  std::uint64_t s[4] = {};
  std::size_t at = 0;
  for (std::uint64_t i = 0; i < l.width * l.height; ++i) {
    for (std::uint64_t k = 0; k < l.depth; ++k) {
      s[k] = sample_bytes == 2 ? static_cast<std::uint64_t>(data[at] << 8 | data[at + 1]) : data[at];
      at += sample_bytes;
    }
    put_samples(raster->pixels.data() + i * 4, s, l);
  }
  return raster;
}

// Reads the header as lines of a key and a value, in any order, until ENDHDR; a repeated key
// overwrites the earlier value.
PictureResult read_pam(PnmScanner& in) {
  PnmLayout l;
  std::string_view tuple;
  in.next_line();  // "P7"
  // Bounds the header to a thousand key lines; blank and comment lines are skipped inside a turn
  // and do not count.
  for (int lines = 0; lines < 1000; ++lines) {
    in.skip_space_and_comments();
    const std::string_view key = in.word();
    if (key == "ENDHDR") {
      // The samples begin right after this line's end. Skipping white space instead would swallow
      // samples whose value happens to be a space or line feed.
      in.next_line();
      // Depth stops at 4 because the sample buffer in read_binary holds four, and maxval at 65535
      // because a sample is at most two bytes.
      if (l.width == 0 || l.height == 0 || l.depth == 0 || l.depth > 4 || l.maxval == 0 || l.maxval > 65535)
        return std::unexpected("bad PAM header");
      if (auto refusal = picture_size_refusal(l.width, l.height)) return std::unexpected(std::move(*refusal));
      // The prefix also matches BLACKANDWHITE_ALPHA, whose second sample put_samples turns into
      // the alpha.
      l.white_is_one = tuple.starts_with("BLACKANDWHITE");
      return read_binary(in.rest(), l);
    }
    if (key == "TUPLTYPE") {
      tuple = in.word();
    } else if (key == "WIDTH" || key == "HEIGHT" || key == "DEPTH" || key == "MAXVAL") {
      const auto v = in.number();
      if (!v) return std::unexpected("bad PAM header");
      (key == "WIDTH" ? l.width : key == "HEIGHT" ? l.height : key == "DEPTH" ? l.depth : l.maxval) = *v;
    } else if (key.empty()) {
      // White space was skipped just before, so an empty key means the data ended without ENDHDR.
      return std::unexpected("bad PAM header");
    }
    // Drops whatever follows the value, and the whole line of a key that is not known.
    in.next_line();
  }
  return std::unexpected("bad PAM header");
}

}  // namespace

// Kinds 1 to 3 are ASCII, 4 to 6 the same three pictures in binary, and 7 is PAM, whose header has
// a different form.
PictureResult decode_pnm(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 3 || bytes[0] != 'P' || bytes[1] < '1' || bytes[1] > '7') return std::unexpected("not a Netpbm file");
  const char kind = static_cast<char>(bytes[1]);
  PnmScanner in(bytes.subspan(2));
  if (kind == '7') return read_pam(in);

  PnmLayout l;
  l.bitmap = kind == '1' || kind == '4';
  l.depth = kind == '3' || kind == '6' ? 3 : 1;
  const auto width = in.number();
  const auto height = in.number();
  // A PBM header has no maxval; reading one would take the first pixels for it.
  const auto maxval = l.bitmap ? std::optional<std::uint64_t>(1) : in.number();
  if (!width || !height || !maxval || *maxval == 0 || *maxval > 65535) return std::unexpected("bad Netpbm header");
  l.width = *width;
  l.height = *height;
  l.maxval = *maxval;
  // number() lets through any 64-bit size, so the limits are applied before the sizes are
  // multiplied in the checks that follow.
  if (auto refusal = picture_size_refusal(l.width, l.height)) return std::unexpected(std::move(*refusal));
  if (kind <= '3') return read_ascii(in, l);
  // Exactly one byte is taken: a first sample of 10 or 32 looks like white space too.
  if (!in.take_one_space()) return std::unexpected("bad Netpbm header");
  if (!l.bitmap && l.maxval == 255) {
    // The other decoder allocates the picture before it reads the bytes.
    if (l.width * l.height * l.depth > in.rest().size()) return std::unexpected("fewer bytes than pixels");
    // The whole file is passed, not the rest, since that decoder reads the header again itself.
    return decode_stb_picture(bytes);
  }
  return read_binary(in.rest(), l);
}

}  // namespace vorn::scene
