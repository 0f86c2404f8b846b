#pragma once

// PDF underlays show one page rendered by poppler's pdftoppm at 150 pixels per inch (less for pages
// that would pass 8192 pixels a side), decoded and kept until the next drawing load. The program runs
// without a shell, in a private temporary folder, under an address-space cap and a time limit.

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <string_view>

#include "scene/model/image_model.hpp"

namespace vorn::scene {

// A rendered page; drawing units per pixel are 1 / dpi times the underlay's scale.
struct PdfPageRaster {
  DecodedImage image;
  float dpi = 150.0f;
};

inline constexpr float kPdfDpi = 150.0f;

// The page of the PDF at the absolute path `pdf_path` (relative names are found by the caller's
// picture search); none when the file, the program or the page fails. Every failure is kept too.
std::shared_ptr<const PdfPageRaster> rasterize_pdf_page(std::string_view pdf_path, std::string_view page_text);

// The page number of a page text: surrounding white space removed, an optional "+", decimal digits
// fitting 32 bits and at least 2; page 1 otherwise.
std::uint32_t pdf_page_number(std::string_view page_text);

// The resolution for a page of this size in points: 150, or the largest whole resolution at which its
// longer side stays within 8192 pixels.
float pdf_page_dpi(double width_points, double height_points);

// The page size in points from pdfinfo's report for one page ("Page    3 size: 612 x 792 pts").
std::optional<std::pair<double, double>> parse_pdfinfo_page_size(std::string_view report, std::uint32_t page);

void clear_pdf_page_cache();
std::size_t pdf_page_cache_count();

}  // namespace vorn::scene
