#pragma once

#include <QIcon>
#include <QPixmap>

namespace sicom {

// The program's pictures, drawn in code so that they scale and need no files.

// The file list's status pictures by index (FilePicture): 0 "Dados
// incorretos", 1 "Com Sucesso", 2 "Sendo Preenchido", 3 "Nenhuma
// Informação", 4 "Com Advertência".
QIcon StatusPicture(int picture);

QPixmap ProductPicture(int height);   // the header band's picture
QIcon ExitPicture();                  // the header band's exit button
QIcon SearchPicture();                // entity search buttons
QPixmap WaitPicture(int size);        // the wait window

// Group bar buttons.
enum class ButtonPicture { Generator, Log, Portal, Register, People, Import };
QIcon GroupButtonPicture(ButtonPicture kind);

} // namespace sicom
