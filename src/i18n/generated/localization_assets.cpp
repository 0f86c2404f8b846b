// Written by scripts/i18n/generate.py from the lists in scripts/i18n; edit those and run it again.
#include "i18n/localization_assets.hpp"

namespace vorn::i18n::generated {

extern const char quorvane_ar_SA[181364];
extern const char quorvane_de_DE[181349];
extern const char quorvane_en_US[181345];
extern const char quorvane_es_ES[181366];
extern const char quorvane_fr_FR[181356];
extern const char quorvane_hi_IN[181396];
extern const char quorvane_ja_JP[181354];
extern const char quorvane_nl_NL[181349];
extern const char quorvane_pt_BR[181365];
extern const char quorvane_ru_RU[181386];
extern const char quorvane_tr_TR[181339];
extern const char quorvane_zh_CN[181336];

// Sorted by path in byte order.
extern const LocalizationAsset localization_asset_table[12] = {
    {"ar-SA/quorvane.ftl", std::string_view(quorvane_ar_SA, sizeof quorvane_ar_SA - 1)},
    {"de-DE/quorvane.ftl", std::string_view(quorvane_de_DE, sizeof quorvane_de_DE - 1)},
    {"en-US/quorvane.ftl", std::string_view(quorvane_en_US, sizeof quorvane_en_US - 1)},
    {"es-ES/quorvane.ftl", std::string_view(quorvane_es_ES, sizeof quorvane_es_ES - 1)},
    {"fr-FR/quorvane.ftl", std::string_view(quorvane_fr_FR, sizeof quorvane_fr_FR - 1)},
    {"hi-IN/quorvane.ftl", std::string_view(quorvane_hi_IN, sizeof quorvane_hi_IN - 1)},
    {"ja-JP/quorvane.ftl", std::string_view(quorvane_ja_JP, sizeof quorvane_ja_JP - 1)},
    {"nl-NL/quorvane.ftl", std::string_view(quorvane_nl_NL, sizeof quorvane_nl_NL - 1)},
    {"pt-BR/quorvane.ftl", std::string_view(quorvane_pt_BR, sizeof quorvane_pt_BR - 1)},
    {"ru-RU/quorvane.ftl", std::string_view(quorvane_ru_RU, sizeof quorvane_ru_RU - 1)},
    {"tr-TR/quorvane.ftl", std::string_view(quorvane_tr_TR, sizeof quorvane_tr_TR - 1)},
    {"zh-CN/quorvane.ftl", std::string_view(quorvane_zh_CN, sizeof quorvane_zh_CN - 1)},
};

}  // namespace vorn::i18n::generated
