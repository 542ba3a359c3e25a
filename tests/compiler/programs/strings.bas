10 A$ = "Hello": B$ = "World"
20 C$ = A$ + ", " + B$: PRINT C$; LEN(C$)
30 PRINT LEFT$(C$, 4); "|"; RIGHT$(C$, 5); "|"; MID$(C$, 8, 3); "|"; MID$(C$, 8)
40 PRINT INSTR(C$, "o"); INSTR(6, C$, "o"); INSTR(C$, "z")
50 PRINT UCASE$(A$); " "; LCASE$(B$)
60 PRINT ASC("A"); CHR$(66); STR$(42); VAL("3.25"); VAL("12AB")
70 PRINT STRING$(5, "*"); STRING$(3, 65); "["; SPACE$(4); "]"
80 PRINT HEX$(255); " "; OCT$(8); " "; BIN$(5)
90 M$ = "abcdef": MID$(M$, 2, 2) = "XY": PRINT M$
100 PRINT CVI(MKI$(1234)); CVS(MKS$(2.5)); CVD(MKD$(-7.25))
110 IF A$ < B$ THEN PRINT "ORDERED"
120 MID$(M$, 5) = "Z": PRINT M$
