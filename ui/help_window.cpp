/*
 * Builds the help page as one HTML string and shows it in a dialog. The tables at the top hold
 * untranslated texts and sample expressions; Html() walks them in array order, translates the
 * texts, runs the samples through one CALC object and prints what comes back. Small helpers wrap
 * the pieces in tags and differ in who escapes: Code and Section escape their text, while Row,
 * Head, Table and List take ready HTML. The constructor fills the text browser once, so results
 * and language are those of the moment the dialog was made.
 */
#include "ui/help_window.h"

#include <memory>
#include <string>

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "calc/calc.h"
#include "text/cp1250.h"
#include "ui/message_text.h"
#include "ui/qt_controls.h"

namespace {

// Has to equal the context written in the QT_TRANSLATE_NOOP marks below. Qt looks a text up by
// context and source together, so a mismatch would silently show the Czech source in each
// language.
const char* const Context = "HelpWindow";

// A text marked with QT_TRANSLATE_NOOP, in the installed translation.
QString Translated(const char* text) {
    return QCoreApplication::translate(Context, text);
}

QString Escaped(const QString& text) {
    // The tables contain "<", ">" and "&" as operators, which the HTML parser would read as markup
    // if they went in raw.
    return text.toHtmlEscaped();
}

// What the evaluator gives for an example, or its error code: the help never promises a
// result that the program does not give.
QString Result(CALC& calc, const char* example) {
    // The evaluator is shared by the examples, and some of them fail on purpose, such as use1(2).
    // Clearing the code first makes the check below speak about this example alone.
    calc.error = 0;
    // The tables are UTF-8 while the evaluator is given Windows-1250. For ASCII examples the bytes
    // are the same, but "¤" is two bytes in UTF-8 and one in Windows-1250, so without the
    // conversion its operator would not arrive as one character.
    const std::string value = calc.Run(Win1250(example));
    if (calc.error != 0) return HelpWindow::tr("chyba %1").arg(calc.error);
    return ToQt(value);
}

// One row of the function table. Either `example` is set and its result is computed, or it is
// nullptr and `shown` supplies the result as text; a row with both nullptr would have nothing to
// translate for its result column.
struct Entry {
    const char* written;  // UTF-8
    const char* meaning;  // to translate
    const char* example;  // UTF-8, given to the evaluator; nullptr: `shown` instead
    const char* shown;    // to translate
};

// The 23 built-in functions in their own order, and the second name of the square root.
const Entry Functions[] = {
    {"sin", QT_TRANSLATE_NOOP("HelpWindow", "sinus (v radiánech)"), "sin(pi(0.5))", nullptr},
    {"cos", QT_TRANSLATE_NOOP("HelpWindow", "kosinus"), "cos(0)", nullptr},
    {"tan", QT_TRANSLATE_NOOP("HelpWindow", "tangens; chyba 9, když cos(a) = 0"), "tan(1)", nullptr},
    {"cotg", QT_TRANSLATE_NOOP("HelpWindow", "kotangens, 1/tan(a); chyba 9, když sin(a) = 0"), "cotg(1)", nullptr},
    {"exp", QT_TRANSLATE_NOOP("HelpWindow", "e na a-tou"), "exp(1)", nullptr},
    {"ln", QT_TRANSLATE_NOOP("HelpWindow", "přirozený logaritmus; chyba 9 pro a ≤ 0"), "ln(exp(2))", nullptr},
    {"asin", QT_TRANSLATE_NOOP("HelpWindow", "arkussinus; chyba 9 mimo −1 až 1"), "asin(1)", nullptr},
    {"acos", QT_TRANSLATE_NOOP("HelpWindow", "arkuskosinus; chyba 9 mimo −1 až 1"), "acos(0)", nullptr},
    {"atan", QT_TRANSLATE_NOOP("HelpWindow", "arkustangens"), "atan(1)", nullptr},
    {"acotg", QT_TRANSLATE_NOOP("HelpWindow", "1/atan(a), převrácená hodnota arkustangenty"), "acotg(1)", nullptr},
    {"log", QT_TRANSLATE_NOOP("HelpWindow", "dekadický logaritmus; chyba 9 pro a ≤ 0"), "log(1000)", nullptr},
    {"sqr", QT_TRANSLATE_NOOP("HelpWindow", "druhá odmocnina; chyba 9 pro a < 0"), "sqr(16)", nullptr},
    {"sqrt", QT_TRANSLATE_NOOP("HelpWindow", "jiný název pro sqr"), "sqrt(2)", nullptr},
    {"abs", QT_TRANSLATE_NOOP("HelpWindow", "absolutní hodnota"), "abs(-2.5)", nullptr},
    {"int", QT_TRANSLATE_NOOP("HelpWindow", "celá část dolů (největší celé číslo ≤ a)"), "int(-2.5)", nullptr},
    {"sinh", QT_TRANSLATE_NOOP("HelpWindow", "hyperbolický sinus"), "sinh(1)", nullptr},
    {"cosh", QT_TRANSLATE_NOOP("HelpWindow", "hyperbolický kosinus"), "cosh(1)", nullptr},
    {"tanh", QT_TRANSLATE_NOOP("HelpWindow", "hyperbolický tangens"), "tanh(1)", nullptr},
    {"cotgh", QT_TRANSLATE_NOOP("HelpWindow", "hyperbolický kotangens, 1/tanh(a)"), "cotgh(1)", nullptr},
    {"rnd", QT_TRANSLATE_NOOP("HelpWindow", "náhodné celé číslo od 0 do |a| − 1"), nullptr,
     QT_TRANSLATE_NOOP("HelpWindow", "jedno z 0 až 5")},
    {"use1", QT_TRANSLATE_NOOP("HelpWindow", "funkce hostitelského programu; v ZarnLabu žádná není"), "use1(2)", nullptr},
    {"use2", QT_TRANSLATE_NOOP("HelpWindow", "jako use1"), "use2(2)", nullptr},
    {"use3", QT_TRANSLATE_NOOP("HelpWindow", "jako use1"), "use3(2)", nullptr},
    {"pi", QT_TRANSLATE_NOOP("HelpWindow", "a × π; je to funkce, ne konstanta: samotné pi dává 0"), "pi(2)", nullptr},
};
// rnd gives a different number on each call, so it is not evaluated: the page prints this
// expression beside the fixed text "jedno z 0 až 5", which is 0 to |6| - 1. Change the two
// together. The expression is printed for any entry without an example, so a second such entry
// would show rnd(6) too.
const char* const RndExample = "rnd(6)";

// One row of the operator table. The priority is just printed: nothing sorts by it, so a new
// operator has to be put in its place by hand. Some examples are there to show the binding: by the
// listed rules "-2^2" is (-2)^2 = 4 and not -4, "2^3^2" is (2^3)^2 = 64 and not 512, and
// "1+3.14159¤2" rounds the whole sum 4.14159 to 4.14. The same sign may stand twice, as "-" does
// for its unary and binary forms.
struct Operator {
    int priority;
    const char* written;  // UTF-8
    const char* meaning;  // to translate
    const char* example;  // UTF-8
};

// The operators, strongest first; all binary operators are left-associative.
const Operator Operators[] = {
    {254, "-", QT_TRANSLATE_NOOP("HelpWindow", "unární minus (na začátku nebo za závorkou); váže silněji než ^"), "-2^2"},
    {253, "^", QT_TRANSLATE_NOOP("HelpWindow", "mocnina, počítá se zleva"), "2^3^2"},
    {252, "*", QT_TRANSLATE_NOOP("HelpWindow", "násobení"), "6*7"},
    {252, "/", QT_TRANSLATE_NOOP("HelpWindow", "dělení; chyba 8 při dělení nulou"), "7/2"},
    {252, "%", QT_TRANSLATE_NOOP("HelpWindow", "R procent z L (L × R × 0,01)"), "200%5"},
    {252, "\\", QT_TRANSLATE_NOOP("HelpWindow", "zbytek po dělení se znaménkem R"), "-7\\3"},
    {252, "@", QT_TRANSLATE_NOOP("HelpWindow", "zaokrouhlení L na nejbližší násobek R"), "7.5@5"},
    {251, "+", QT_TRANSLATE_NOOP("HelpWindow", "sčítání"), "2+3"},
    {251, "-", QT_TRANSLATE_NOOP("HelpWindow", "odčítání"), "2-3"},
    {250, "{", QT_TRANSLATE_NOOP("HelpWindow", "menší z L a R"), "3{5"},
    {250, "}", QT_TRANSLATE_NOOP("HelpWindow", "větší z L a R"), "3}5"},
    {249, "<", QT_TRANSLATE_NOOP("HelpWindow", "menší než (1 = pravda, 0 = nepravda)"), "1<2"},
    {249, ">", QT_TRANSLATE_NOOP("HelpWindow", "větší než"), "2>1"},
    {249, "=", QT_TRANSLATE_NOOP("HelpWindow", "rovná se (jen za prvním = příkazu)"), "y=2=2"},
    {249, "<=", QT_TRANSLATE_NOOP("HelpWindow", "menší nebo rovno"), "y=2<=2"},
    {249, ">=", QT_TRANSLATE_NOOP("HelpWindow", "větší nebo rovno"), "y=2>=3"},
    {249, "<>", QT_TRANSLATE_NOOP("HelpWindow", "nerovná se"), "1<>2"},
    {248, "&", QT_TRANSLATE_NOOP("HelpWindow", "a zároveň (nenulové číslo je pravda)"), "1&0"},
    {248, "|", QT_TRANSLATE_NOOP("HelpWindow", "nebo"), "1|0"},
    {200, "¤", QT_TRANSLATE_NOOP("HelpWindow", "L zaokrouhlené na R desetinných míst (0 až 15); váže nejslaběji"), "1+3.14159¤2"},
};

// The meaning of each error code that the evaluator raises (code 2 never is).
const struct {
    // Printed in the first column and also used to fetch the evaluator's message, so it has to be
    // the evaluator's own number. The position in the array means nothing: the second row is code
    // 3.
    int code;
    const char* meaning;
} Errors[] = {
    {1, QT_TRANSLATE_NOOP("HelpWindow", "nečekaný znak, prázdný text, číslo nebo jméno, za kterým nestojí operátor (2x, 2(3)), přiřazení bez jména")},
    {3, QT_TRANSLATE_NOOP("HelpWindow", "exponent čísla bez číslic, s více než 3 číslicemi nebo nad 307")},
    {4, QT_TRANSLATE_NOOP("HelpWindow", "přiřazení do jména, které nezačíná písmenem nebo _")},
    {5, QT_TRANSLATE_NOOP("HelpWindow", "číslo má začínat číslicí nebo tečkou")},
    {6, QT_TRANSLATE_NOOP("HelpWindow", "výraz je příliš složitý (nejvýše 80 čekajících operandů)")},
    {7, QT_TRANSLATE_NOOP("HelpWindow", "výraz je příliš složitý (nejvýše 80 čekajících operátorů)")},
    {8, QT_TRANSLATE_NOOP("HelpWindow", "dělení nulou u /, \\ nebo @")},
    {9, QT_TRANSLATE_NOOP("HelpWindow", "hodnota mimo obor funkce (ln(0), sqr(-1), 0^-1 ...) nebo výsledek mimo rozsah čísel")},
    {10, QT_TRANSLATE_NOOP("HelpWindow", "zavírací závorka bez otevírací")},
    {11, QT_TRANSLATE_NOOP("HelpWindow", "jméno není funkce ani dosud přiřazená proměnná (velikost písmen rozhoduje)")},
    {12, QT_TRANSLATE_NOOP("HelpWindow", "funkce nepřiřadila nic do y")},
    {13, QT_TRANSLATE_NOOP("HelpWindow", "na konci výrazu zůstaly otevřené závorky")},
    {14, QT_TRANSLATE_NOOP("HelpWindow", "dva operátory za sebou (2+*3); záporné číslo za operátorem patří do závorky: 0^(-1)")},
    {15, QT_TRANSLATE_NOOP("HelpWindow", "use1, use2 a use3 nejsou v ZarnLabu definované")},
    {16, QT_TRANSLATE_NOOP("HelpWindow", "příliš mnoho vnořených volání use1..use3")},
};

// Escapes its text itself, so callers pass plain text. Text escaped beforehand would be escaped
// twice, and "<" would appear on the page as "&lt;".
QString Code(const QString& text) {
    return QLatin1String("<code>") + Escaped(text) + QLatin1String("</code>");
}

// Cells are inserted as HTML, which lets a cell hold the output of Code(). Plain text has to go
// through Escaped() first: the unescaped cell "<" of the less-than operator would break the row.
QString Row(const QStringList& cells) {
    QString row = QStringLiteral("<tr>");
    for (const QString& cell : cells) row += QLatin1String("<td>") + cell + QLatin1String("</td>");
    return row + QLatin1String("</tr>");
}

// Like Row, it inserts its cells unescaped. The number of titles has to match the cells of the
// rows that follow, four for functions and five for operators, or the columns shift.
QString Head(const QStringList& cells) {
    QString row = QStringLiteral("<tr>");
    for (const QString& cell : cells) row += QLatin1String("<th align=left>") + cell + QLatin1String("</th>");
    return row + QLatin1String("</tr>");
}

// Expects finished rows from Head and Row joined in order; text outside a row has no place in the
// table.
QString Table(const QString& rows) {
    return QLatin1String("<table border=1 cellspacing=0 cellpadding=3>") + rows +
           QLatin1String("</table>");
}

// Items are HTML too, so that they can contain Code() pieces. A "<" meant as a character has to
// come through Code() or Escaped(), in a translation as well as in the source.
QString List(const QStringList& items, bool numbered) {
    const QLatin1String tag(numbered ? "ol" : "ul");
    QString list = QLatin1String("<") + tag + QLatin1String(">");
    for (const QString& item : items) list += QLatin1String("<li>") + item + QLatin1String("</li>");
    return list + QLatin1String("</") + tag + QLatin1String(">");
}

QString Section(const QString& title) {
    return QLatin1String("<h3>") + Escaped(title) + QLatin1String("</h3>");
}

} // namespace

// Joins the sections in reading order and runs the examples anew at each call. Apart from the
// examples' results and the evaluator's messages, the page is fixed text, so a change in the
// program's behaviour has to be carried over here by hand.
QString HelpWindow::Html() {
    // This evaluator belongs to the page alone, so assignments made by examples, such as "y=2=2",
    // do not reach an evaluator used elsewhere. The examples do share it with one another, so a
    // new one should not count on a variable being unset.
    auto calc = std::make_unique<CALC>();
    QString html = QStringLiteral("<html><body>");
    html += QLatin1String("<h2>") + Escaped(tr("ZarnLab – nápověda")) + QLatin1String("</h2>");

    html += Section(tr("Postup"));
    // Numbered, because these are steps to follow in order; the other lists on the page are plain
    // bullets.
    html += List({tr("Zadejte tvar sítě, např. 4-7-1 (4 vstupy, skrytá vrstva 7 neuronů, 1 výstup), "
                     "a stiskněte „Vytvořit síť“."),
                  tr("Zadejte funkci, např. y=sin(x), a rozsah X od, X do, X po, nebo načtěte data "
                     "ze souboru; „Nová data“ (nebo Enter) naplní tabulku."),
                  tr("Posuvníkem zvolte, kolik procent dat od počátku se síť učí; na zbytku se "
                     "ukáže, jak předpovídá dál."),
                  tr("„Naučit“ proběhne zadaný počet cyklů; „Auto učení“ učení opakuje, dokud je "
                     "zaškrtnuté. Zaškrtnutý „Start“ začne od nových náhodných vah."),
                  tr("Tabulka a graf ukazují Y, výstup sítě Y out (síť dostává své vlastní předchozí "
                     "výstupy) a chybu; pod tabulkou jsou průměrné chyby."),
                  tr("Síť s parametry uložíte tlačítkem s disketou a načtete tlačítkem se složkou "
                     "nebo přetažením souboru .ini do okna.")},
                 true);

    html += Section(tr("Jazyk funkcí"));
    // The code samples are put in through %1 and %2 after translation, so translators see neither
    // the tags nor the formulas and cannot alter them by accident.
    html += List({tr("Funkce je jeden nebo více příkazů oddělených středníkem: %1 nebo %2.")
                      .arg(Code(QStringLiteral("y=sin(x)")), Code(QStringLiteral("a=2;y=a*x^2"))),
                  tr("Program dosadí do proměnné x hodnotu X každého vzorku a přečte výsledek z "
                     "proměnné y. Proměnné si hodnotu drží do dalšího vzorku."),
                  tr("Jména rozlišují velká a malá písmena; mezery se vynechávají. Desetinná "
                     "čárka se při psaní mění na tečku; exponent se píše 1.5E-7."),
                  tr("Každý mezivýsledek se zaokrouhlí na 15 platných číslic."),
                  tr("Funkce bere hodnotu, která za ní následuje (a), a váže nejsilněji (priorita "
                     "255): sin(x)^2 je druhá mocnina sin(x).")},
                 false);

    html += Section(tr("Vestavěné funkce"));
    QString rows = Head({tr("Funkce"), tr("Význam"), tr("Příklad"), tr("Výsledek")});
    for (const Entry& f : Functions) {
        // Tests the same pointer as the next line, which keeps the printed expression and its
        // result a pair: the computed value beside its own example, or the fixed text beside
        // rnd(6).
        const char* example = f.example != nullptr ? f.example : RndExample;
        const QString result = f.example != nullptr ? Result(*calc, f.example) : Translated(f.shown);
        rows += Row({Code(QString::fromUtf8(f.written)), Escaped(Translated(f.meaning)),
                     Code(QString::fromUtf8(example)), Escaped(result)});
    }
    html += Table(rows);

    html += Section(tr("Operátory podle priority"));
    // This paragraph introduces L and R, on which the meanings in the table rest: "200%5" is read
    // as L × R × 0.01, so 200 × 5 × 0.01 = 10.
    html += QLatin1String("<p>") +
            Escaped(tr("Čím vyšší priorita, tím silněji operátor váže; při stejné prioritě se "
                       "počítá zleva. Závorky ( ) mají přednost před vším. L je levý a R pravý "
                       "operand.")) +
            QLatin1String("</p>");
    // Assigns instead of appending, because `rows` still holds the function table, which is
    // already on the page.
    rows = Head({tr("Priorita"), tr("Operátor"), tr("Význam"), tr("Příklad"), tr("Výsledek")});
    // Functions bind strongest but are no entry in Operators, so their row is written by hand. It
    // stands first to keep the descending order, 255 before 254, and its result cell is empty
    // because nothing is evaluated.
    rows += Row({QStringLiteral("255"), tr("funkce"), Escaped(tr("viz výše")),
                 Code(QStringLiteral("sin(x)^2")), QString()});
    for (const Operator& o : Operators)
        rows += Row({QString::number(o.priority), Code(QString::fromUtf8(o.written)),
                     Escaped(Translated(o.meaning)), Code(QString::fromUtf8(o.example)),
                     Escaped(Result(*calc, o.example))});
    html += Table(rows);

    html += Section(tr("Chybová hlášení"));
    html += QLatin1String("<p>") +
            Escaped(tr("Chyba ve funkci se ukáže jako „ERROR MAKRO kód - 'funkce' - zpráva“.")) +
            QLatin1String("</p>");
    rows = Head({tr("Kód"), tr("Zpráva"), tr("Význam")});
    for (const auto& e : Errors)
        // The evaluator's own message, as the window shows it in an error (messages::CalcFailed).
        rows += Row({QString::number(e.code), Escaped(TranslateMessage({CalcErrorPattern(e.code), {}})),
                     Escaped(Translated(e.meaning))});
    html += Table(rows);

    html += Section(tr("Datový soubor"));
    // The samples "file=<cesta k souboru>" and "0.5<TAB>0.479" depend on Code() escaping them. Put
    // in raw, the parts in angle brackets would be taken for unknown tags and vanish from the
    // page.
    html += List({tr("Do pole Funkce napište %1, nebo použijte „Načíst data ze souboru...“, nebo "
                     "soubor přetáhněte do okna.")
                      .arg(Code(tr("file=<cesta k souboru>"))),
                  tr("Každý řádek obsahuje X, tabulátor a Y, např. %1. Desetinná tečka i čárka "
                     "platí; prázdné řádky se přeskakují; text, který není číslo, se čte jako 0 "
                     "a okno řekne, na kterém řádku poprvé.")
                      .arg(Code(QStringLiteral("0.5<TAB>0.479"))),
                  tr("První řádek, v jehož polích není žádné číslo, je záhlaví: jeho texty "
                     "pojmenují osy grafu."),
                  tr("Soubor s příponou .csv se čte jako CSV: oddělovač %1 s desetinnou tečkou, "
                     "nebo %2 s desetinnou čárkou, jak ho píší tabulkové procesory; X je první "
                     "sloupec a Y druhý, jiné sloupce pojmenujte za dvojtečkou názvem ze záhlaví "
                     "nebo číslem, např. %3. Prázdná buňka nebo text místo čísla soubor odmítne "
                     "s číslem řádku a sloupce.")
                      .arg(Code(QStringLiteral(",")), Code(QStringLiteral(";")),
                           Code(QStringLiteral("file=data.csv:rok,hodnota"))),
                  tr("Řádky se berou v pořadí souboru, nejvýše 1 000 000; X od, X do a X po se "
                     "nepoužijí."),
                  tr("Cesta bez složky se hledá ve složce souboru, který byl naposledy vybrán v "
                     "okně pro výběr souboru nebo přetažen do okna.")},
                 false);

    html += Section(tr("Klávesy a myš"));
    // Nothing here reads the real shortcuts, menus or settings path; they are typed into the text.
    // Whoever changes a key, a tab's order or what is remembered between starts has to change the
    // matching item and its translations.
    html += List({tr("F1: tato nápověda."),
                  tr("Enter v polích X od, X do, X po a Funkce: Nová data."),
                  tr("Tab a Shift+Tab: další a předchozí ovládací prvek (v tabulce další buňka)."),
                  tr("Ctrl+C v tabulce: zkopíruje vybrané buňky oddělené tabulátory."),
                  tr("Esc nebo Zastavit: zastaví běžící učení; to, co se naučilo, zůstává."),
                  tr("Kolečko myši na grafu: přiblíží osu X u ukazatele; tažení ji posouvá, dvojklik ukáže celý rozsah."),
                  tr("Klepnutí na položku legendy: skryje nebo znovu ukáže její řadu."),
                  tr("Ctrl+PageDown a Ctrl+PageUp: přepíná mezi Grafem a Průběhem učení."),
                  tr("Šipky, PageUp a PageDown na posuvníku: mění procento učení."),
                  tr("Pravé tlačítko myši na grafu: uložení grafu jako obrázku a nápověda."),
                  tr("Přetažení souboru do okna: soubor .ini načte síť, jiný soubor načte data."),
                  tr("Ctrl+O a Ctrl+S: načte a uloží síť jako tlačítka se složkou a disketou; "
                     "Ctrl+Q: konec."),
                  tr("Ctrl+1 až Ctrl+4: Graf, Průběh učení, Chyba podle horizontu, Síť."),
                  tr("Nabídka Soubor nabízí i nedávné soubory, export grafu, tabulky (TSV), "
                     "průběhu učení, předpovědí, chyby podle horizontu a obrázku sítě; "
                     "během učení je šedé, co by sáhlo na síť nebo tabulku."),
                  tr("Okno si mezi spuštěními pamatuje složku každého dialogu, nedávné soubory, "
                     "svou velikost a polohu a zobrazenou záložku (v ~/.config/ZarnLab/zarnlab.conf); "
                     "tvar, funkce, rozsah, cykly a posuvník jsou při startu vždy výchozí. "
                     "Soubor > Zapomenout nastavení nebo zarnlab --reset-settings je zapomene.")},
                 false);

    html += QLatin1String("</body></html>");
    return html;
}

HelpWindow::HelpWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("HelpWindow"));
    // The platform adds the program's name after a window's title: "Nápověda — ZarnLab".
    setWindowTitle(tr("Nápověda"));
    // Given the dialog as parent, like the button box and the layout below, so Qt deletes them
    // together with it.
    text = new QTextBrowser(this);
    text->setObjectName(QStringLiteral("HelpText"));
    // Keeps the browser from following a link by itself, which would replace the help text with
    // whatever the link points to.
    text->setOpenLinks(false);
    text->setHtml(Html());
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close has the reject role in Qt, so the button box emits rejected() and not accepted(). The
    // button thus ends the dialog by the same route as Esc.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(buttons);
    QSize size(720, 640);
    // Leaves a tenth of the free screen area unused in each direction. With 1024 × 600 available
    // the limit is 922 × 540, so the dialog becomes 720 × 540; on a large screen it stays 720 ×
    // 640, as it does when there is no primary screen. Multiplying by 9 before dividing matters,
    // since 9 / 10 alone is 0 in integers.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    resize(size);
}
