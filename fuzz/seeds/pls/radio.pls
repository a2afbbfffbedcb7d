[playlist]
File1=/music/a.mp3
Title1=A
Length1=215
file2 = ..\music\b.mp3
File10=http://radio.example/live
NumberOfEntries=2
Version=2
[other]
File3=c.mp3
