10 A% = 7: B% = -3
20 PRINT A% + B%; A% - B%; A% * B%; A% \ B%; A% MOD B%
30 PRINT A% / 2; 2 ^ 10; -2 ^ 2; (2 + 3) * 4
40 PRINT 5 AND 3; 5 OR 3; 5 XOR 3; NOT 0; 5 EQV 3; 5 IMP 3
50 PRINT 1 < 2; 1 = 2; "A" < "B"; "AB" = "AB"; 3 >= 3
60 PRINT &HFF; &H7FFF; &O17; &HFFFF
70 L& = 100000: PRINT L& * 3; L& \ 7; L& MOD 7
80 D# = 1.5D0: PRINT D# * D#
90 X = 7.5: PRINT X \ 2; INT(-X); FIX(-X); CINT(X)
100 C% = 32767
110 C% = C% + 1
120 PRINT "NOT REACHED"
