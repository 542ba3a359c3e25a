// Plain DOS .COM programs written in 8086 assembly, assembled by nasm and
// run on the palmtop's processor: what they print is what their machine code
// computed.
#include <gtest/gtest.h>

#include "platform/devices/key_notation.hpp"
#include "platform/dos/dos.hpp"
#include "support/nasm.hpp"
#include "support/palmtop.hpp"

using test_support::assemble;
using test_support::Palmtop;

namespace {
// A .COM program with two helpers: print_dx ($-ended text at DX) and
// print_number (AX as an unsigned decimal number).
const std::string com_prologue = R"(
        cpu 8086
        org 100h
        jmp main
print_dx:
        mov ah, 09h
        int 21h
        ret
print_number:                   ; AX, in decimal: digits pushed from the last, then printed
        mov bx, 10
        xor cx, cx
.divide:
        xor dx, dx
        div bx
        push dx
        inc cx
        test ax, ax
        jnz .divide
.print:
        pop dx
        add dl, '0'
        mov ah, 02h
        int 21h
        loop .print
        ret
)";

struct ProgramRun {
    std::uint16_t return_code = 0;
    std::string transcript;
};

// Each call builds a machine of its own, so nothing a guest leaves behind, such as a hooked
// vector, reaches the next test. The body must define the label main, because the prologue in
// front of it begins with a jump there.
ProgramRun run_com(const std::string& body, const std::string& keys = "") {
    Palmtop palmtop;
    // The keys are queued before the start, since run gives control back only with the program's
    // return code; a guest that waits for a key finds it already there.
    palmtop.machine->keyboard().push(platform::parse_key_notation(keys));
    // Prologue and body are assembled as one source, so the body can call print_dx and
    // print_number by label and the org 100h covers both.
    palmtop.machine->dos().add_builtin_file("GUEST.COM", assemble(com_prologue + body));
    ProgramRun run;
    run.return_code = palmtop.run("GUEST");
    run.transcript = palmtop.transcript();
    return run;
}
}  // namespace

// print_number takes 16 bits and overwrites AX, BX, CX and DX. The 32-bit product is therefore
// printed as two words with a colon between them, and the low word waits on the stack meanwhile.
// cwd must come before idiv, because the dividend is DX:AX and DX has to carry the sign of -7. For
// daa, 19h + 28h gives 41h with a carry out of the low digit, and the correction adds 6 to reach
// 47h.
TEST(DosPrograms, ArithmeticOnTheProcessor) {
    const ProgramRun run = run_com(R"(
main:
        mov ax, 12345
        mov bx, 678
        mul bx                  ; DX:AX = 8369910 = 7F B6F6h
        push ax
        mov ax, dx
        call print_number       ; the high word
        mov dl, ':'
        mov ah, 02h
        int 21h
        pop ax
        call print_number       ; the low word
        mov dx, crlf
        call print_dx
        mov ax, -7
        cwd
        mov bx, 2
        idiv bx                 ; -3, remainder -1
        neg ax
        neg dx
        add ax, dx              ; 3 + 1
        mov cl, 4
        shl ax, cl              ; 64
        sub ax, 1               ; 63
        call print_number
        mov dx, crlf
        call print_dx
        mov al, 19h
        add al, 28h
        daa                     ; 47h: 19 + 28 in packed BCD
        xor ah, ah
        call print_number
        mov ax, 4C07h
        int 21h
crlf:   db 13, 10, '$'
)");
    // The 7 is the low byte of 4C07h, which DOS function 4Ch takes from AL.
    EXPECT_EQ(run.return_code, 7);
    EXPECT_EQ(run.transcript, "127:46838\r\n63\r\n71");  // 127 * 65536 + 46838 = 8369910; 47h = 71
}

// Both searches count with CX, which also drops for the byte that ends them, so length - CX is a
// position from 1. For the R, CX falls from 13 to 4, giving 9. The cmpsb compares source with
// lower: eight bytes agree, the ninth is r against R, giving 9 again. The reversal needs the
// direction flag set for lodsb and clear for stosb, so it is switched twice in each round. The
// extra byte of both buffers holds the $ that print_dx stops at.
TEST(DosPrograms, StringInstructions) {
    const ProgramRun run = run_com(R"(
main:
        cld
        mov si, source
        mov di, buffer
        mov cx, length
        rep movsb               ; copy
        mov si, buffer
        mov di, buffer
        mov cx, length
.upper: lodsb                   ; to upper case, in place
        cmp al, 'a'
        jb .keep
        cmp al, 'z'
        ja .keep
        sub al, 20h
.keep:  stosb
        loop .upper
        mov al, '$'
        stosb
        mov dx, buffer
        call print_dx
        mov di, buffer          ; where is the R?
        mov cx, length
        mov al, 'R'
        repne scasb
        mov ax, length
        sub ax, cx              ; its position from 1
        call print_number
        mov si, source          ; how long do source and buffer agree? ("p" differs from "P" at once)
        mov di, lower
        mov cx, length
        repe cmpsb
        mov ax, length
        sub ax, cx
        call print_number
        std                     ; backwards: the buffer reversed into reversed
        mov si, buffer + length - 1
        mov di, reversed
        mov cx, length
.back:  lodsb
        cld
        stosb
        std
        loop .back
        cld
        mov byte [di], '$'
        mov dx, reversed
        call print_dx
        mov ax, 4C00h
        int 21h
source:   db "palmtop rocks"
length    equ $ - source
lower:    db "palmtop ROCKS"
buffer:   times length + 1 db 0
reversed: times length + 1 db 0
)");
    EXPECT_EQ(run.return_code, 0);
    EXPECT_EQ(run.transcript, "PALMTOP ROCKS" "9" "9" "SKCOR POTMLAP");
}

// Function 35h answers in ES:BX and 25h takes DS:DX. lds reads the offset and then the segment
// from adjoining words, so old_offset must stay directly in front of old_segment; DS is saved
// around it because lds replaces it. The fault handler reaches its counter through CS, which is
// right whatever DS holds when the fault comes.
TEST(DosPrograms, HandlersHookedOnVectors) {
    const ProgramRun run = run_com(R"(
main:
        mov ax, 3500h           ; the divide fault's vector, to give back at the end
        int 21h
        mov [old_offset], bx
        mov [old_segment], es
        mov dx, divide_fault
        mov ax, 2500h
        int 21h
        mov dx, add_seven
        mov ax, 25F0h
        int 21h
        mov ax, 35
        int 0F0h                ; a software interrupt of our own: AX + 7
        call print_number
        mov ax, 100
        xor bl, bl
        div bl                  ; faults: the handler counts, and we go on behind the div
        mov ax, [faults]
        call print_number
        push ds
        lds dx, [old_offset]
        mov ax, 2500h
        int 21h
        pop ds
        mov ax, 4C00h
        int 21h
add_seven:
        add ax, 7
        iret
divide_fault:                   ; the fault pushed the address behind the div
        inc word [cs:faults]
        iret
old_offset:  dw 0
old_segment: dw 0
faults:      dw 0
)");
    EXPECT_EQ(run.return_code, 0);
    // 35 + 7 from the handler on F0h, then the one fault counted.
    EXPECT_EQ(run.transcript, "42" "1");
}

// Function 0Ah wants the buffer's capacity in its first byte and puts the count in the second,
// with the text from line + 2. For the eight letters, line + 1 + 8 is the address of the last one.
// The loop runs at least once and would wrap CX if it began at 0, so the typed line must not be
// empty. Function 01h leaves the key in AL, and setting only AH to 4Ch makes it the return code.
TEST(DosPrograms, ALineReadFromTheKeyboard) {
    const ProgramRun run = run_com(R"(
main:
        mov dx, line
        mov ah, 0Ah
        int 21h
        mov dl, 10
        mov ah, 02h
        int 21h
        mov cl, [line + 1]      ; the characters read, printed backwards
        xor ch, ch
        mov si, line + 1
        add si, cx
.back:  mov dl, [si]
        mov ah, 02h
        int 21h
        dec si
        loop .back
        mov ah, 01h             ; and one more key, echoed
        int 21h
        mov ah, 4Ch             ; its code is the return code
        int 21h
line:   db 20, 0
        times 21 db 0
)", "stressed{Enter}A");
    EXPECT_EQ(run.return_code, 'A');
    // The echo of Enter supplies the \r and the program itself prints the \n.
    EXPECT_EQ(run.transcript, "stressed\r\ndesserts" "A");
}
