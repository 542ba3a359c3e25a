#pragma once
// Interrupt 60h, the palmtop's window services, on the text console:
//   AX = 0800h save the rectangle DH,DL (top, left) .. CH,CL (bottom, right)
//              into DS:SI, one byte per cell, row by row;
//   AX = 0802h restore it from DS:SI;
//   AX = 0F01h menu at DH,DL: the first item of the text at DS:SI is the
//              title in the top border, the others one per row; Up and Down
//              move the highlight, Enter returns AX = the item's index (0 for
//              the first after the title), Esc returns AX = 00FFh;
//   AX = 1200h text box at DH,DL: the lines of DS:SI in a frame, at once;
//   AX = 1400h message box at DH,DL: the first line of DS:SI in a frame
//              until a key is pressed (and taken), then what lay beneath.
// Rows and columns count from 0.  A text is items separated by one 00h byte
// and ended by two.  Frames are one character wide with one blank inside on
// either side of the text, so a box is its longest text + 4 columns wide.
// Registers other than the results are kept.
namespace platform {

class Machine;

void install_window_services(Machine& machine);

}  // namespace platform
