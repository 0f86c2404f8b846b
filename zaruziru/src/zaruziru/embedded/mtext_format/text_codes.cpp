#include "zaruziru/embedded/mtext_format/text_codes.hpp"

#include "zaruziru/basic_types/unicode_text.hpp"

namespace zaruziru {

namespace {

class TextCodeParser {
 public:
  explicit TextCodeParser(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) text_.push_back(utf8_next(text, pos));
  }

  std::vector<MTextParagraph> run() {
    while (pos_ < text_.size()) step();
    close_run();
    result_.push_back(std::move(paragraph_));
    return std::move(result_);
  }

 private:
  std::u32string text_;
  std::size_t pos_ = 0;
  MTextParagraph paragraph_;
  std::vector<MTextParagraph> result_;
  std::string buffer_;
  bool underline_ = false;
  bool overline_ = false;

  bool at(std::size_t i, char32_t c) const { return i < text_.size() && text_[i] == c; }

  void close_run() {
    if (buffer_.empty()) return;
    MTextRun run;
    run.style.flags = static_cast<std::uint8_t>((overline_ ? kMTextOverline : 0) | (underline_ ? kMTextUnderline : 0));
    run.text = std::move(buffer_);
    buffer_.clear();
    paragraph_.runs.push_back(std::move(run));
  }

  void step() {
    char32_t c = text_[pos_];
    if (c == U'%' && at(pos_ + 1, U'%')) {
      percent_code();
      return;
    }
    if (c == U'\\' && (at(pos_ + 1, U'p') || at(pos_ + 1, U'P'))) {
      close_run();
      result_.push_back(std::move(paragraph_));
      paragraph_ = MTextParagraph{};
      pos_ += 2;
      return;
    }
    utf8_append(buffer_, c);
    ++pos_;
  }

  void percent_code() {
    if (at(pos_ + 2, U'%') && at(pos_ + 3, U'%')) {
      buffer_ += '%';
      pos_ += 4;
      return;
    }
    if (pos_ + 2 >= text_.size()) {
      buffer_ += "%%";
      pos_ += 2;
      return;
    }
    char32_t code = text_[pos_ + 2];
    if (code >= U'A' && code <= U'Z') code = code - U'A' + U'a';
    switch (code) {
      case U'c':
        utf8_append(buffer_, 0x00D8);
        pos_ += 3;
        return;
      case U'd':
        utf8_append(buffer_, 0x00B0);
        pos_ += 3;
        return;
      case U'p':
        utf8_append(buffer_, 0x00B1);
        pos_ += 3;
        return;
      case U'o':
        close_run();
        overline_ = !overline_;
        pos_ += 3;
        return;
      case U'u':
        close_run();
        underline_ = !underline_;
        pos_ += 3;
        return;
      default:
        break;
    }
    if (code >= U'0' && code <= U'9') {
      std::size_t i = pos_ + 2;
      char32_t value = 0;
      for (int n = 0; n < 3 && i < text_.size() && text_[i] >= U'0' && text_[i] <= U'9'; ++n, ++i)
        value = value * 10 + (text_[i] - U'0');
      utf8_append(buffer_, value);
      pos_ = i;
      return;
    }
    buffer_ += "%%";
    pos_ += 2;
  }
};

}  // namespace

std::vector<MTextParagraph> parse_text_codes(std::string_view text) {
  if (text.empty()) return {};
  return TextCodeParser(text).run();
}

std::string text_codes_to_mtext(std::string_view text) {
  std::string out;
  for (const MTextParagraph& paragraph : parse_text_codes(text)) {
    for (const MTextRun& run : paragraph.runs) {
      bool underline = (run.style.flags & kMTextUnderline) != 0;
      bool overline = (run.style.flags & kMTextOverline) != 0;
      if (underline) out += "\\L";
      if (overline) out += "\\O";
      out += run.text;
      if (overline) out += "\\o";
      if (underline) out += "\\l";
    }
  }
  return out;
}

}  // namespace zaruziru
