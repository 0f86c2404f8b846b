/*
 * Decodes the header variables by walking one constant table instead of branching per version. The
 * rows whose version range holds the drawing's version are taken from top to bottom; read_value
 * reads each from the stream its code calls for, and store writes the result into the row's field
 * or lets it go. Values carry no tags, so a read starts where the previous one in the same stream
 * ended, and the table's order is part of the format. One row also depends on an earlier result:
 * the plot style handle is read only once plot_style_name_type is known.
 */
#include <array>

#include "zaruziru/io/dwg/dwg_stream_readers/header_reader.hpp"

namespace zaruziru {

namespace {

using H = HeaderVariables;

// A range of versions with both ends included, which row and skip copy into the first and last of
// a HeaderStep. It lets the table name its ranges instead of spelling out two versions in each
// row.
struct Versions {
  CadVersion first;
  CadVersion last;
};

// AC1032 is the upper end of the open ranges too. A version that compares above it matches no row,
// so nothing is read and the header keeps its defaults without an error; supporting one means
// raising this end in each of them.
constexpr Versions kAll{CadVersion::AC1012, CadVersion::AC1032};
// Does not overlap kFrom15. A variable that changes place or code between AC1014 and AC1015 has
// one row in each range, as $DIMTAD has with row 146 (RC) and row 170 (BS), so a single version
// never reads it twice.
constexpr Versions kUpTo14{CadVersion::AC1012, CadVersion::AC1014};
// Overlaps kFrom15 in AC1015, which therefore reads row 6 as well as row 93.
constexpr Versions kUpTo15{CadVersion::AC1012, CadVersion::AC1015};
// Used by row 296 alone. For AC1012 the layout therefore ends at row 269, for AC1014 at row 296.
constexpr Versions kFrom14{CadVersion::AC1014, CadVersion::AC1032};
constexpr Versions kFrom15{CadVersion::AC1015, CadVersion::AC1032};
constexpr Versions kFrom18{CadVersion::AC1018, CadVersion::AC1032};
// Starts at the version from which locate_streams gives texts and handles their own streams. In
// these rows a Text or HandleRef therefore takes nothing from the data stream.
constexpr Versions kFrom21{CadVersion::AC1021, CadVersion::AC1032};
constexpr Versions kFrom24{CadVersion::AC1024, CadVersion::AC1032};
// Includes row 1, so from AC1027 the first value in the data stream is a BLL, while earlier
// versions start with the four BD of row 2.
constexpr Versions kFrom27{CadVersion::AC1027, CadVersion::AC1032};

// A row whose value is kept. The code has to yield exactly the field's type: the compiler does not
// check the pair, and store drops a value of another type silently. A 16-bit value meant for a
// 32-bit field, for instance, needs ShortAsLong, not BitShort.
constexpr HeaderStep row(std::uint16_t step, Versions v, HeaderCode code, HeaderField field) {
  return {step, v.first, v.last, code, 1, field};
}
// A row without a field: its values are still read, because the ones after them can only be found
// by consuming these. The count repeats the code, so skip(107, kFrom15, Point3, 6) passes over six
// points, or 18 BD. FlagWord rows are also built here although they do set variables, since one
// word fills eight fields and a row can name only one.
constexpr HeaderStep skip(std::uint16_t step, Versions v, HeaderCode code, std::uint8_t count = 1) {
  return {step, v.first, v.last, code, count, std::monostate{}};
}

// The codes go by their bare names only inside this table and read_value: at namespace scope they
// (Text, Date, ...) would hide the record types of the files compiled together with this one.
constexpr auto kLayout = [] {
  using enum HeaderCode;
  // A missing, extra or misplaced row shifts the values after it in the same stream, and nothing
  // downstream notices. Only the position in the list decides the reading order; the step numbers
  // play no part in reading and may repeat, as 47 does for five variables and 163 for three kinds
  // of dropped values. Keep a new row at its place in the stream, and split a step whose values
  // differ in code into several rows, as 217 is.
  return std::to_array<HeaderStep>({
    row(1, kFrom27, BitLongLong, &H::required_versions),
    skip(2, kAll, BitDouble, 4),
    skip(3, kAll, Text, 4),
    skip(4, kAll, BitLong, 2),
    skip(5, kUpTo14, BitShort),
    row(6, kUpTo15, HandleRef, &H::current_viewport_entity_header_handle),
    row(7, kAll, Bit, &H::dimaso),
    row(8, kAll, Bit, &H::dimsho),
    skip(9, kUpTo14, Bit),
    row(10, kAll, Bit, &H::plinegen),
    row(11, kAll, Bit, &H::orthomode),
    row(12, kAll, Bit, &H::regenmode),
    row(13, kAll, Bit, &H::fillmode),
    row(14, kAll, Bit, &H::qtextmode),
    row(15, kAll, Bit, &H::psltscale),
    row(16, kAll, Bit, &H::limcheck),
    row(17, kUpTo14, Bit, &H::blip_mode),
    skip(18, kFrom18, Bit),
    row(19, kAll, Bit, &H::user_timer_on),
    skip(20, kAll, Bit),
    row(21, kAll, BitAsShort, &H::angdir),
    row(22, kAll, Bit, &H::splframe),
    row(23, kUpTo14, Bit, &H::attreq),
    row(24, kUpTo14, Bit, &H::attdia),
    row(25, kAll, Bit, &H::mirrtext),
    row(26, kAll, Bit, &H::worldview),
    skip(27, kUpTo14, Bit),
    row(28, kAll, Bit, &H::tilemode),
    row(29, kAll, Bit, &H::plimcheck),
    row(30, kAll, Bit, &H::visretain),
    row(31, kUpTo14, Bit, &H::delobj),
    row(32, kAll, Bit, &H::dispsilh),
    skip(33, kAll, Bit),
    row(34, kAll, BitShort, &H::proxy_graphics),
    row(35, kUpTo14, BitShort, &H::drag_mode),
    row(36, kAll, BitShort, &H::tree_depth),
    row(37, kAll, BitShort, &H::lunits),
    row(38, kAll, BitShort, &H::luprec),
    row(39, kAll, BitShort, &H::aunits),
    row(40, kAll, BitShort, &H::auprec),
    row(41, kUpTo14, ShortAsLong, &H::osmode),
    row(42, kAll, BitShort, &H::attmode),
    row(43, kUpTo14, BitShort, &H::coords),
    row(44, kAll, BitShort, &H::pdmode),
    row(45, kUpTo14, BitShort, &H::pick_style),
    skip(46, kFrom18, BitLong, 3),
    row(47, kAll, BitShort, &H::useri1),
    row(47, kAll, BitShort, &H::useri2),
    row(47, kAll, BitShort, &H::useri3),
    row(47, kAll, BitShort, &H::useri4),
    row(47, kAll, BitShort, &H::useri5),
    row(48, kAll, BitShort, &H::splinesegs),
    row(49, kAll, BitShort, &H::surfu),
    row(50, kAll, BitShort, &H::surfv),
    row(51, kAll, BitShort, &H::surftype),
    row(52, kAll, BitShort, &H::surftab1),
    row(53, kAll, BitShort, &H::surftab2),
    row(54, kAll, BitShort, &H::splinetype),
    row(55, kAll, BitShort, &H::shade_edge),
    row(56, kAll, BitShort, &H::shade_diffuse),
    skip(57, kAll, BitShort),
    row(58, kAll, BitShort, &H::maxactvp),
    row(59, kAll, BitShort, &H::isolines),
    row(60, kAll, BitShort, &H::cmljust),
    row(61, kAll, BitShort, &H::text_quality),
    row(62, kAll, BitDouble, &H::ltscale),
    row(63, kAll, BitDouble, &H::textsize),
    row(64, kAll, BitDouble, &H::tracewid),
    row(65, kAll, BitDouble, &H::sketch_increment),
    row(66, kAll, BitDouble, &H::fillet_radius),
    row(67, kAll, BitDouble, &H::thickness),
    row(68, kAll, BitDouble, &H::angbase),
    row(69, kAll, BitDouble, &H::pdsize),
    row(70, kAll, BitDouble, &H::plinewid),
    row(71, kAll, BitDouble, &H::userr1),
    row(71, kAll, BitDouble, &H::userr2),
    row(71, kAll, BitDouble, &H::userr3),
    row(71, kAll, BitDouble, &H::userr4),
    row(71, kAll, BitDouble, &H::userr5),
    row(72, kAll, BitDouble, &H::chamfer_a),
    row(73, kAll, BitDouble, &H::chamfer_b),
    row(74, kAll, BitDouble, &H::chamfer_c),
    row(75, kAll, BitDouble, &H::chamfer_d),
    row(76, kAll, BitDouble, &H::facet_resolution),
    row(77, kAll, BitDouble, &H::mline_scale),
    row(78, kAll, BitDouble, &H::celtscale),
    row(79, kAll, Text, &H::menu_name),
    row(80, kAll, Date, &H::tdcreate),
    row(81, kAll, Date, &H::tdupdate),
    skip(82, kFrom18, BitLong, 3),
    row(83, kAll, Date, &H::tdindwg),
    row(84, kAll, Date, &H::user_timer),
    row(85, kAll, CmcColor, &H::cecolor),
    row(86, kAll, DataHandle, &H::handseed),
    row(87, kAll, HandleRef, &H::current_layer_handle),
    row(88, kAll, HandleRef, &H::current_text_style_handle),
    row(89, kAll, HandleRef, &H::current_linetype_handle),
    row(90, kFrom21, HandleRef, &H::current_material_handle),
    row(91, kAll, HandleRef, &H::current_dim_style_handle),
    row(92, kAll, HandleRef, &H::current_mline_style_handle),
    row(93, kFrom15, BitDouble, &H::paper_viewport_scale),
    row(94, kAll, Point3, &H::paper_insbase),
    row(95, kAll, Point3, &H::paper_extmin),
    row(96, kAll, Point3, &H::paper_extmax),
    row(97, kAll, RawPoint2, &H::paper_limmin),
    row(98, kAll, RawPoint2, &H::paper_limmax),
    row(99, kAll, BitDouble, &H::pelevation),
    row(100, kAll, Point3, &H::paper_ucs_origin),
    row(101, kAll, Point3, &H::paper_ucs_x_axis),
    row(102, kAll, Point3, &H::paper_ucs_y_axis),
    skip(103, kAll, HandleRef),
    row(104, kFrom15, HandleRef, &H::paper_ucs_ortho_ref_handle),
    row(105, kFrom15, BitShort, &H::paper_ucs_ortho_view),
    skip(106, kFrom15, HandleRef),
    skip(107, kFrom15, Point3, 6),
    row(108, kAll, Point3, &H::insbase),
    row(109, kAll, Point3, &H::extmin),
    row(110, kAll, Point3, &H::extmax),
    row(111, kAll, RawPoint2, &H::limmin),
    row(112, kAll, RawPoint2, &H::limmax),
    row(113, kAll, BitDouble, &H::elevation),
    row(114, kAll, Point3, &H::ucsorg),
    row(115, kAll, Point3, &H::ucsxdir),
    row(116, kAll, Point3, &H::ucsydir),
    skip(117, kAll, HandleRef),
    row(118, kFrom15, HandleRef, &H::ucs_ortho_ref_handle),
    row(119, kFrom15, BitShort, &H::ucs_ortho_view),
    skip(120, kFrom15, HandleRef),
    skip(121, kFrom15, Point3, 6),
    row(122, kFrom15, Text, &H::dimpost),
    row(123, kFrom15, Text, &H::dimapost),
    // The dimension variables of AC1014 and earlier.
    row(124, kUpTo14, Bit, &H::dimtol),
    row(125, kUpTo14, Bit, &H::dimlim),
    row(126, kUpTo14, Bit, &H::dimtih),
    row(127, kUpTo14, Bit, &H::dimtoh),
    row(128, kUpTo14, Bit, &H::dimse1),
    row(129, kUpTo14, Bit, &H::dimse2),
    row(130, kUpTo14, Bit, &H::dimalt),
    row(131, kUpTo14, Bit, &H::dimtofl),
    row(132, kUpTo14, Bit, &H::dimsah),
    row(133, kUpTo14, Bit, &H::dimtix),
    row(134, kUpTo14, Bit, &H::dimsoxd),
    row(135, kUpTo14, RawChar, &H::dimaltd),
    row(136, kUpTo14, RawChar, &H::dimzin),
    row(137, kUpTo14, Bit, &H::dimsd1),
    row(138, kUpTo14, Bit, &H::dimsd2),
    row(139, kUpTo14, RawChar, &H::dimtolj),
    row(140, kUpTo14, RawChar, &H::dimjust),
    row(141, kUpTo14, RawChar, &H::dimatfit),
    row(142, kUpTo14, Bit, &H::dimupt),
    row(143, kUpTo14, RawChar, &H::dimtzin),
    row(144, kUpTo14, RawChar, &H::dimaltz),
    row(145, kUpTo14, RawChar, &H::dimalttz),
    row(146, kUpTo14, RawChar, &H::dimtad),
    skip(147, kUpTo14, BitShort),
    row(148, kUpTo14, BitShort, &H::dimadec),
    row(149, kUpTo14, BitShort, &H::dimdec),
    row(150, kUpTo14, BitShort, &H::dimtdec),
    row(151, kUpTo14, BitShort, &H::dimaltu),
    row(152, kUpTo14, BitShort, &H::dimalttd),
    row(153, kUpTo14, HandleRef, &H::dim_text_style_handle),
    row(154, kAll, BitDouble, &H::dimscale),
    row(155, kAll, BitDouble, &H::dimasz),
    row(156, kAll, BitDouble, &H::dimexo),
    row(157, kAll, BitDouble, &H::dimdli),
    row(158, kAll, BitDouble, &H::dimexe),
    row(159, kAll, BitDouble, &H::dimrnd),
    row(160, kAll, BitDouble, &H::dimdle),
    row(161, kAll, BitDouble, &H::dimtp),
    row(162, kAll, BitDouble, &H::dimtm),
    skip(163, kFrom21, BitDouble, 2),
    skip(163, kFrom21, BitShort),
    skip(163, kFrom21, CmcColor),
    row(164, kFrom15, Bit, &H::dimtol),
    row(165, kFrom15, Bit, &H::dimlim),
    row(166, kFrom15, Bit, &H::dimtih),
    row(167, kFrom15, Bit, &H::dimtoh),
    row(168, kFrom15, Bit, &H::dimse1),
    row(169, kFrom15, Bit, &H::dimse2),
    row(170, kFrom15, BitShort, &H::dimtad),
    row(171, kFrom15, BitShort, &H::dimzin),
    row(172, kFrom15, BitShort, &H::dimazin),
    skip(173, kFrom21, BitShort),
    row(174, kAll, BitDouble, &H::dimtxt),
    row(175, kAll, BitDouble, &H::dimcen),
    row(176, kAll, BitDouble, &H::dimtsz),
    row(177, kAll, BitDouble, &H::dimaltf),
    row(178, kAll, BitDouble, &H::dimlfac),
    row(179, kAll, BitDouble, &H::dimtvp),
    row(180, kAll, BitDouble, &H::dimtfac),
    row(181, kAll, BitDouble, &H::dimgap),
    row(182, kUpTo14, Text, &H::dimpost),
    row(183, kUpTo14, Text, &H::dimapost),
    row(184, kUpTo14, Text, &H::dimblk),
    row(185, kUpTo14, Text, &H::dimblk1),
    row(186, kUpTo14, Text, &H::dimblk2),
    row(187, kFrom15, BitDouble, &H::dimaltrnd),
    row(188, kFrom15, Bit, &H::dimalt),
    row(189, kFrom15, BitShort, &H::dimaltd),
    row(190, kFrom15, Bit, &H::dimtofl),
    row(191, kFrom15, Bit, &H::dimsah),
    row(192, kFrom15, Bit, &H::dimtix),
    row(193, kFrom15, Bit, &H::dimsoxd),
    row(194, kAll, CmcColor, &H::dimclrd),
    row(195, kAll, CmcColor, &H::dimclre),
    row(196, kAll, CmcColor, &H::dimclrt),
    row(197, kFrom15, BitShort, &H::dimadec),
    row(198, kFrom15, BitShort, &H::dimdec),
    row(199, kFrom15, BitShort, &H::dimtdec),
    row(200, kFrom15, BitShort, &H::dimaltu),
    row(201, kFrom15, BitShort, &H::dimalttd),
    row(202, kFrom15, BitShort, &H::dimaunit),
    row(203, kFrom15, BitShort, &H::dimfrac),
    row(204, kFrom15, BitShort, &H::dimlunit),
    row(205, kFrom15, ShortAsChar, &H::dimdsep),
    row(206, kFrom15, BitShort, &H::dimtmove),
    row(207, kFrom15, BitShort, &H::dimjust),
    row(208, kFrom15, Bit, &H::dimsd1),
    row(209, kFrom15, Bit, &H::dimsd2),
    row(210, kFrom15, BitShort, &H::dimtolj),
    row(211, kFrom15, BitShort, &H::dimtzin),
    row(212, kFrom15, BitShort, &H::dimaltz),
    row(213, kFrom15, BitShort, &H::dimalttz),
    row(214, kFrom15, Bit, &H::dimupt),
    row(215, kFrom15, BitShort, &H::dimatfit),
    skip(216, kFrom21, Bit),
    skip(217, kFrom24, Bit),
    skip(217, kFrom24, BitDouble),
    skip(217, kFrom24, Text),
    skip(217, kFrom24, BitDouble),
    skip(217, kFrom24, Text),
    row(218, kFrom15, HandleRef, &H::dim_text_style_handle),
    skip(219, kFrom15, HandleRef, 4),
    row(220, kFrom21, HandleRef, &H::dim_linetype_handle),
    row(221, kFrom21, HandleRef, &H::dim_ext_line1_linetype_handle),
    row(222, kFrom21, HandleRef, &H::dim_ext_line2_linetype_handle),
    row(223, kFrom15, BitShort, &H::dimlwd),
    row(224, kFrom15, BitShort, &H::dimlwe),
    row(225, kAll, HandleRef, &H::block_record_table_handle),
    row(226, kAll, HandleRef, &H::layer_table_handle),
    row(227, kAll, HandleRef, &H::text_style_table_handle),
    row(228, kAll, HandleRef, &H::linetype_table_handle),
    row(229, kAll, HandleRef, &H::view_table_handle),
    row(230, kAll, HandleRef, &H::ucs_table_handle),
    row(231, kAll, HandleRef, &H::vport_table_handle),
    row(232, kAll, HandleRef, &H::app_id_table_handle),
    row(233, kAll, HandleRef, &H::dim_style_table_handle),
    row(234, kUpTo15, HandleRef, &H::viewport_entity_header_table_handle),
    row(235, kAll, HandleRef, &H::group_dictionary_handle),
    row(236, kAll, HandleRef, &H::mline_style_dictionary_handle),
    row(237, kAll, HandleRef, &H::named_objects_dictionary_handle),
    skip(238, kFrom15, BitShort, 2),
    row(239, kFrom15, Text, &H::hyperlink_base),
    row(240, kFrom15, Text, &H::stylesheet),
    row(241, kFrom15, HandleRef, &H::layout_dictionary_handle),
    row(242, kFrom15, HandleRef, &H::plot_settings_dictionary_handle),
    row(243, kFrom15, HandleRef, &H::plot_style_name_dictionary_handle),
    row(244, kFrom18, HandleRef, &H::material_dictionary_handle),
    row(245, kFrom18, HandleRef, &H::color_dictionary_handle),
    row(246, kFrom21, HandleRef, &H::visual_style_dictionary_handle),
    skip(247, kFrom27, HandleRef),
    skip(248, kFrom15, FlagWord),
    row(249, kFrom15, BitShort, &H::insunits),
    row(250, kFrom15, BitShort, &H::plot_style_name_type),
    skip(251, kFrom15, PlotStyleHandle),
    row(252, kFrom15, Text, &H::fingerprint_guid),
    row(253, kFrom15, Text, &H::version_guid),
    row(254, kFrom18, RawChar, &H::sort_ents),
    row(255, kFrom18, RawChar, &H::index_ctl),
    row(256, kFrom18, RawChar, &H::hide_text),
    row(257, kFrom18, RawChar, &H::xclip_frame),
    row(258, kFrom18, RawChar, &H::dim_assoc),
    row(259, kFrom18, RawChar, &H::halogap),
    row(260, kFrom18, BitShort, &H::obscured_color),
    row(261, kFrom18, BitShort, &H::intersection_color),
    row(262, kFrom18, RawChar, &H::obscured_linetype),
    row(263, kFrom18, RawChar, &H::intersection_display),
    row(264, kFrom18, Text, &H::project_name),
    row(265, kAll, HandleRef, &H::paper_space_block_handle),
    row(266, kAll, HandleRef, &H::model_space_block_handle),
    row(267, kAll, HandleRef, &H::bylayer_linetype_handle),
    row(268, kAll, HandleRef, &H::byblock_linetype_handle),
    row(269, kAll, HandleRef, &H::continuous_linetype_handle),
    row(270, kFrom21, Bit, &H::camera_display),
    skip(271, kFrom21, BitLong, 2),
    skip(272, kFrom21, BitDouble),
    row(273, kFrom21, BitDouble, &H::steps_per_second),
    row(274, kFrom21, BitDouble, &H::step_size),
    skip(275, kFrom21, BitDouble),
    row(276, kFrom21, BitDouble, &H::lens_length),
    row(277, kFrom21, BitDouble, &H::camera_height),
    skip(278, kFrom21, RawChar, 2),
    skip(279, kFrom21, BitDouble, 2),
    row(280, kFrom21, BitDouble, &H::loft_angle1),
    row(281, kFrom21, BitDouble, &H::loft_angle2),
    row(282, kFrom21, BitDouble, &H::loft_magnitude1),
    row(283, kFrom21, BitDouble, &H::loft_magnitude2),
    row(284, kFrom21, BitShort, &H::loft_param),
    row(285, kFrom21, RawChar, &H::loft_normals),
    row(286, kFrom21, BitDouble, &H::latitude),
    row(287, kFrom21, BitDouble, &H::longitude),
    row(288, kFrom21, BitDouble, &H::north_direction),
    row(289, kFrom21, BitLong, &H::time_zone),
    skip(290, kFrom21, RawChar, 4),
    skip(291, kFrom21, Bit),
    skip(292, kFrom21, CmcColor),
    skip(293, kFrom21, HandleRef, 3),
    skip(294, kFrom21, RawChar),
    row(295, kFrom21, BitDouble, &H::shadow_plane_location),
    skip(296, kFrom14, BitShort, 4),
    skip(297, kFrom18, BitLong, 2),
    skip(297, kFrom18, Bit),
  });
}();

// T is deduced from the value, and the field is written only if the row holds a member pointer of
// exactly that type. Skipped rows hold monostate and so never match. The value was read when the
// argument was evaluated, so the stream has moved on either way. A value type that HeaderField
// does not list fails to compile here.
template <class T>
void store(HeaderVariables& h, const HeaderField& field, T value) {
  // get_if returns a pointer to the member pointer inside the variant, hence the two dereferences:
  // the inner one yields the member pointer, and h.* applies it to the record.
  if (const auto* member = std::get_if<T HeaderVariables::*>(&field)) h.*(*member) = std::move(value);
}

// Days and milliseconds as one Julian date.
double read_date(BitReader& data) {
  // Two statements fix the order, days first. As operands of one addition the two reads could run
  // in either order.
  const std::int32_t days = data.read_bit_long_signed();
  const std::int32_t milliseconds = data.read_bit_long_signed();
  // Both parts become double before the division, since an integer division would lose the time of
  // day. Days 2451545 with 43,200,000 ms give 2451545.5. At that size a double still resolves well
  // below a millisecond. The milliseconds are not limited to one day: a larger count carries into
  // the days and a negative one takes away from them.
  return static_cast<double>(days) + static_cast<double>(milliseconds) / 86'400'000.0;
}

// Spreads one BL over eight variables. For 0x2925 the low five bits give celweight 5, bits 5 and 6
// give endcaps 1, and bits 7 and 8 give join_style 2; 0x0200 and 0x0400 are clear, so lwdisplay
// and xedit are true; 0x0800 and 0x2000 are set, so ext_names and plot_style_mode are true; 0x4000
// is clear, so ole_startup is false.
void apply_flag_word(HeaderVariables& h, std::uint32_t flags) {
  // The raw five-bit number, 0 to 31, is stored without conversion to a line width.
  h.celweight = static_cast<std::int16_t>(flags & 0x1F);
  h.endcaps = static_cast<std::int16_t>((flags >> 5) & 3);
  h.join_style = static_cast<std::int16_t>((flags >> 7) & 3);
  // Because of the inversion a zero word, which is also what a read past the end of the data
  // gives, turns lwdisplay and xedit on and the other flags off.
  h.lwdisplay = (flags & 0x0200) == 0;  // stored inverted
  h.xedit = (flags & 0x0400) == 0;      // stored inverted
  h.ext_names = (flags & 0x0800) != 0;
  // Bit 0x1000, between this flag and the one before, is dropped, as are the bits above 0x4000.
  h.plot_style_mode = (flags & 0x2000) != 0;
  h.ole_startup = (flags & 0x4000) != 0;
}

// Reads one value of the row's code and stores it; the caller repeats it for the row's count.
// Plain numbers and flags come straight from the data stream, while texts, handles and colours go
// through the reader, which picks the stream that fits the version.
void read_value(HeaderReader& r, const HeaderStep& s, HeaderVariables& h) {
  using enum HeaderCode;
  // A reference, not a copy: the reads have to advance the reader's own stream, or the next row
  // would start at the same bit again.
  BitReader& data = r.data;
  // There is no default, so a compiler that warns about unhandled enumerators can point out a new
  // code without a case. Such a code would consume nothing and put the later rows out of step.
  switch (s.code) {
    case Bit: store(h, s.field, data.read_bit()); break;
    case BitShort: store(h, s.field, data.read_bit_short_signed()); break;
    case BitLong: store(h, s.field, data.read_bit_long_signed()); break;
    case BitLongLong: store(h, s.field, data.read_bit_long_long()); break;
    case BitDouble: store(h, s.field, data.read_bit_double()); break;
    // The byte is unsigned before it is widened, so 0xFF is stored as 255, not as -1.
    case RawChar: store(h, s.field, static_cast<std::int16_t>(r.read_raw_char())); break;
    case Text: store(h, s.field, r.read_text()); break;
    // Dropped handles take this path too. From AC1021 they have to advance the handle stream, or
    // the next stored handle would receive the value of the dropped one.
    case HandleRef: store(h, s.field, r.read_handle()); break;
    // Stays in the data stream in every version. Reading it through read_handle would, from
    // AC1021, take a handle that belongs to a later row and leave the seed's bits in front of the
    // next number.
    case DataHandle: store(h, s.field, data.read_handle_reference().handle); break;
    // Goes through the reader because a colour can carry names, which lie among the texts. Even a
    // dropped colour has to consume them to keep the following texts in step.
    case CmcColor: store(h, s.field, r.read_cmc_color()); break;
    case Point3: store(h, s.field, data.read_point3()); break;
    // Two raw doubles always take 128 bits, whereas the length of a 3BD depends on its values, so
    // the two codes cannot stand in for each other.
    case RawPoint2: store(h, s.field, data.read_raw_point2()); break;
    case Date: store(h, s.field, read_date(data)); break;
    // The conversion is what makes the value reach its field: a bool would match only bool members
    // in store.
    case BitAsShort: store(h, s.field, static_cast<std::int16_t>(data.read_bit() ? 1 : 0)); break;
    // Sign extension keeps negative values: 0xFFFF becomes -1 in the 32-bit field.
    case ShortAsLong: store(h, s.field, static_cast<std::int32_t>(data.read_bit_short_signed())); break;
    // The mask discards the high byte, so 0x012E gives 0x2E, the full stop.
    case ShortAsChar: store(h, s.field, static_cast<char32_t>(data.read_bit_short() & 0xFF)); break;
    // Bypasses store and writes the record directly, whatever the row's field says.
    case FlagWord: apply_flag_word(h, data.read_bit_long()); break;
    case PlotStyleHandle:
      // Uses the value that row 250 has just stored, so that row must stay ahead of this one. With
      // any other type the handle is absent, and reading it anyway would shift the handles that
      // follow, such as those of the paper and model space blocks. The handle itself is dropped.
      if (h.plot_style_name_type == 3) r.read_handle();
      break;
  }
}

}  // namespace

// The table is a constant with static storage, so the span stays valid for the whole run of the
// program.
std::span<const HeaderStep> header_variable_layout() { return kLayout; }

// The header has to come in filled with its defaults, since fields without a row for the version
// are left untouched. The reader has to stand at the first variable, from AC1021 after
// locate_streams.
void read_header_variables(HeaderReader& reader, CadVersion version, HeaderVariables& header) {
  for (const HeaderStep& step : kLayout) {
    // The comparison relies on the enumerators of CadVersion being ordered by age. For AC1015 row
    // 5 (up to AC1014) and row 82 (from AC1018) are passed over without reading a bit, while row 6
    // (up to AC1015) is read.
    if (version < step.first || version > step.last) continue;
    for (std::uint8_t i = 0; i < step.count; ++i) read_value(reader, step, header);
  }
}

}  // namespace zaruziru
