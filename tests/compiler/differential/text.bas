10 A$ = "The quick brown fox"
20 PRINT LEN(A$); INSTR(A$, "quick"); INSTR(5, A$, "o"); INSTR(A$, "dog")
30 PRINT LEFT$(A$, 3); "|"; RIGHT$(A$, 3); "|"; MID$(A$, 5, 5); "|"; MID$(A$, 17)
40 PRINT A$ + "!"
50 PRINT ASC("a"); CHR$(72); CHR$(105)
60 PRINT STRING$(4, "ab"); STRING$(3, 42); "<"; SPACE$(2); ">"
70 PRINT HEX$(48879); " "; OCT$(64); " "; STR$(-17); STR$(17)
80 B$ = "": FOR I = 1 TO 5: B$ = B$ + CHR$(64 + I): NEXT: PRINT B$
90 IF "ABC" < "ABD" THEN PRINT "LESS" ELSE PRINT "NOT LESS"
100 PRINT VAL("123"); VAL(" 45"); VAL("x")
