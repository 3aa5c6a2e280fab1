<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>FontChoice</name>
    <message>
        <source>Latin</source>
        <translation>латиница</translation>
    </message>
    <message>
        <source>Greek</source>
        <translation>греческое письмо</translation>
    </message>
    <message>
        <source>Cyrillic</source>
        <translation>кириллица</translation>
    </message>
    <message>
        <source>Thai</source>
        <translation>тайское письмо</translation>
    </message>
    <message>
        <source>No installed font covers %1 (character set %2): its texts may not show.</source>
        <translation>Ни один установленный шрифт не поддерживает письменность «%1» (набор символов %2): надписи могут не отображаться.</translation>
    </message>
    <message>
        <source>No installed font fits every text of the window: %1 is used, and some texts are cut.</source>
        <translation>Ни в одном установленном шрифте не умещаются все надписи окна: выбран %1, и некоторые надписи обрезаны.</translation>
    </message>
</context>
<context>
    <name>ProgramStart</name>
    <message>
        <source>%1: this program takes no arguments; to start &quot;%2&quot;, put its name in quotes: &quot;%2&quot;</source>
        <translation>%1: программа не принимает аргументов; чтобы запустить «%2», возьмите имя в кавычки: &quot;%2&quot;</translation>
    </message>
    <message>
        <source>%1: this program takes no arguments</source>
        <translation>%1: программа не принимает аргументов</translation>
    </message>
    <message>
        <source>No display to open the window on: start the program in a desktop session, which names its display in DISPLAY or WAYLAND_DISPLAY; reinstalling the program changes nothing.</source>
        <translation>Нет дисплея, на котором можно открыть окно: запустите программу в графическом сеансе рабочего стола, где дисплей указан в переменной DISPLAY или WAYLAND_DISPLAY; переустановка программы ничего не изменит.</translation>
    </message>
    <message>
        <source>The system lets the program make no more threads, which it needs to open the window: the user&apos;s limit on processes (ulimit -u) is reached, or memory is short; end other programs of the user or raise the limit.</source>
        <translation>Система не позволяет программе создать ещё потоки, без которых окно не открыть: достигнут предел числа процессов пользователя (ulimit -u) или не хватает памяти; завершите другие программы пользователя или повысьте предел.</translation>
    </message>
    <message>
        <source>The display has too few colours to draw the window on (%1-bit colour): set its colour depth to 24 bits (for an X server, DefaultDepth 24) and start the program again.</source>
        <translation>У дисплея слишком мало цветов, чтобы нарисовать окно (%1-битный цвет): задайте для него глубину цвета 24 бита (для X-сервера — DefaultDepth 24) и запустите программу снова.</translation>
    </message>
</context>
</TS>
