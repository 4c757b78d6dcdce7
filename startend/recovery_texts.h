#pragma once
#include <string_view>

// The recovery screen's texts as code page 866 bytes, in Russian and in English.
namespace qor::recovery_texts {

struct Texts {
  std::string_view heading, keys, discard;
};

// "Найдены несохранённые изменения работы, завершившейся аварийно:"
inline constexpr std::string_view kRussianHeading =
    "\x8d\xa0\xa9\xa4\xa5\xad\xeb \xad\xa5\xe1\xae\xe5\xe0\xa0\xad\xf1\xad\xad\xeb\xa5 "
    "\xa8\xa7\xac\xa5\xad\xa5\xad\xa8\xef \xe0\xa0\xa1\xae\xe2\xeb, "
    "\xa7\xa0\xa2\xa5\xe0\xe8\xa8\xa2\xe8\xa5\xa9\xe1\xef \xa0\xa2\xa0\xe0\xa8\xa9\xad\xae:";
// "R - восстановить, D - удалить, стрелки - выбор, другая клавиша - дальше"
inline constexpr std::string_view kRussianKeys =
    "R - \xa2\xae\xe1\xe1\xe2\xa0\xad\xae\xa2\xa8\xe2\xec, D - \xe3\xa4\xa0\xab\xa8\xe2\xec, "
    "\xe1\xe2\xe0\xa5\xab\xaa\xa8 - \xa2\xeb\xa1\xae\xe0, \xa4\xe0\xe3\xa3\xa0\xef "
    "\xaa\xab\xa0\xa2\xa8\xe8\xa0 - \xa4\xa0\xab\xec\xe8\xa5";
// "Удалить отмеченные изменения? (Y/N)"
inline constexpr std::string_view kRussianDiscard =
    "\x93\xa4\xa0\xab\xa8\xe2\xec \xae\xe2\xac\xa5\xe7\xa5\xad\xad\xeb\xa5 "
    "\xa8\xa7\xac\xa5\xad\xa5\xad\xa8\xef? (Y/N)";

inline constexpr Texts kRussian{kRussianHeading, kRussianKeys, kRussianDiscard};
inline constexpr Texts kEnglish{"Unsaved changes of a run that ended unexpectedly were found:",
                                "R recover, D discard, arrows choose, any other key goes on",
                                "Discard the marked changes? (Y/N)"};

}  // namespace qor::recovery_texts
