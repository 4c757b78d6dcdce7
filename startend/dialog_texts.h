#pragma once
#include <string_view>

// The dialog's texts as code page 866 bytes, in Russian and in English.
namespace qor::dialog_texts {

// The texts in the order the dialog shows them.
struct Texts {
  std::string_view notice, widthPrompt, heightPrompt, filePrompt, xVarPrompt, yVarPrompt, pressAnyKey;
};

// "Редактор спрайтов QOR: рисунок 256 цветов сохраняется программой на Бейсике."
inline constexpr std::string_view kNotice =
    "\x90\xa5\xa4\xa0\xaa\xe2\xae\xe0 \xe1\xaf\xe0\xa0\xa9\xe2\xae\xa2 QOR: \xe0\xa8\xe1\xe3\xad\xae\xaa 256 "
    "\xe6\xa2\xa5\xe2\xae\xa2 \xe1\xae\xe5\xe0\xa0\xad\xef\xa5\xe2\xe1\xef \xaf\xe0\xae\xa3\xe0\xa0\xac\xac\xae\xa9 "
    "\xad\xa0 \x81\xa5\xa9\xe1\xa8\xaa\xa5.";
// "ВВЕДИТЕ X: "
inline constexpr std::string_view kWidthPrompt = "\x82\x82\x85\x84\x88\x92\x85 X: ";
// "ВВЕДИТЕ Y: "
inline constexpr std::string_view kHeightPrompt = "\x82\x82\x85\x84\x88\x92\x85 Y: ";
// "ВВЕДИТЕ ИМЯ ФАЙЛА: "
inline constexpr std::string_view kFilePrompt = "\x82\x82\x85\x84\x88\x92\x85 \x88\x8c\x9f \x94\x80\x89\x8b\x80: ";
// "Введите название переменной, задающей координату X левого верхнего угла спрайта: "
inline constexpr std::string_view kXVarPrompt =
    "\x82\xa2\xa5\xa4\xa8\xe2\xa5 \xad\xa0\xa7\xa2\xa0\xad\xa8\xa5 \xaf\xa5\xe0\xa5\xac\xa5\xad\xad\xae\xa9, "
    "\xa7\xa0\xa4\xa0\xee\xe9\xa5\xa9 \xaa\xae\xae\xe0\xa4\xa8\xad\xa0\xe2\xe3 X \xab\xa5\xa2\xae\xa3\xae "
    "\xa2\xa5\xe0\xe5\xad\xa5\xa3\xae \xe3\xa3\xab\xa0 \xe1\xaf\xe0\xa0\xa9\xe2\xa0: ";
// The same with Y.
inline constexpr std::string_view kYVarPrompt =
    "\x82\xa2\xa5\xa4\xa8\xe2\xa5 \xad\xa0\xa7\xa2\xa0\xad\xa8\xa5 \xaf\xa5\xe0\xa5\xac\xa5\xad\xad\xae\xa9, "
    "\xa7\xa0\xa4\xa0\xee\xe9\xa5\xa9 \xaa\xae\xae\xe0\xa4\xa8\xad\xa0\xe2\xe3 Y \xab\xa5\xa2\xae\xa3\xae "
    "\xa2\xa5\xe0\xe5\xad\xa5\xa3\xae \xe3\xa3\xab\xa0 \xe1\xaf\xe0\xa0\xa9\xe2\xa0: ";
// "Нажмите любую клавишу..."
inline constexpr std::string_view kPressAnyKey =
    "\x8d\xa0\xa6\xac\xa8\xe2\xa5 \xab\xee\xa1\xe3\xee \xaa\xab\xa0\xa2\xa8\xe8\xe3...";

inline constexpr Texts kRussian{kNotice,     kWidthPrompt, kHeightPrompt, kFilePrompt,
                                kXVarPrompt, kYVarPrompt,  kPressAnyKey};

// The variable questions break between two words, padded with blanks to the end of
// the text mode's 80-column row, since every question starts a row.
inline constexpr Texts kEnglish{
    "The QOR sprite editor: a 256-colour picture is saved as a BASIC program.",
    "Enter X: ",
    "Enter Y: ",
    "Enter the file name: ",
    "Enter the name of the variable that holds the X coordinate of the sprite's top  left corner: ",
    "Enter the name of the variable that holds the Y coordinate of the sprite's top  left corner: ",
    "Press any key...",
};

}  // namespace qor::dialog_texts
