<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="cs">
<context>
    <name>BaseWindow</name>
    <message>
        <source>Podle které chyby se vybírá síť</source>
        <translation>The error by which the network is chosen</translation>
    </message>
    <message>
        <source>Uložit předpovědi (CSV)...</source>
        <translation>Save predictions (CSV)...</translation>
    </message>
    <message>
        <source>Uložit předpovědi</source>
        <translation>Save predictions</translation>
    </message>
    <message>
        <source>Tabulka CSV (*.csv)</source>
        <translation>CSV table (*.csv)</translation>
    </message>
    <message>
        <source>Soubory INI (*.ini)|*.ini</source>
        <translation>INI files (*.ini)|*.ini</translation>
    </message>
    <message>
        <source>Datové soubory (*.txt)|*.txt|Všechny soubory (*.*)|*.*</source>
        <translation>Data files (*.txt)|*.txt|All files (*.*)|*.*</translation>
    </message>
    <message>
        <source>Tvar neuronové sítě (např.: n-5-1, n vstupů x a 1 výstup y)</source>
        <translation>Shape of the neural network (e.g. n-5-1: n inputs x and 1 output y)</translation>
    </message>
    <message>
        <source>Synapse 0</source>
        <translation>Synapse 0</translation>
    </message>
    <message>
        <source>Vytvořit síť</source>
        <translation>Build network</translation>
    </message>
    <message>
        <source>Funkce (např.: y=sin(x), y=sqrt(x), y=x/2 apod. nebo file=&lt;cesta k souboru&gt; - X a Y oddělené TAB na jednotlivých řádcích)</source>
        <translation>Function (e.g. y=sin(x), y=sqrt(x), y=x/2 etc., or file=&lt;path to file&gt; - X and Y separated by TAB on each line)</translation>
    </message>
    <message>
        <source>Nová data</source>
        <translation>New data</translation>
    </message>
    <message>
        <source>X od</source>
        <translation>From</translation>
    </message>
    <message>
        <source>X do</source>
        <translation>To</translation>
    </message>
    <message>
        <source>X po</source>
        <translation>Step</translation>
    </message>
    <message>
        <source>Načíst data ze souboru...</source>
        <translation>Load data from file...</translation>
    </message>
    <message>
        <source>Učení bude probíhat na X % dat od počátku</source>
        <translation>Training uses the first X % of the data</translation>
    </message>
    <message>
        <source>% učení</source>
        <translation>% training</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Zaškrtnuté: příští učení začne od nových náhodných vah (síť zapomene, co se naučila). Po prvním kroku učení se samo odškrtne; zaškrtne ho „Vytvořit síť“.</source>
        <translation>Ticked: the next training starts from new random weights (the network forgets what it learned). It clears itself after the first training step; &quot;Build network&quot; ticks it.</translation>
    </message>
    <message>
        <source>Kolik procent dat od počátku se síť učí; na zbytku se ukáže, jak předpovídá dál</source>
        <translation>How many percent of the data, from the start, the network learns; the rest shows how it forecasts beyond</translation>
    </message>
    <message>
        <source>Provést cyklů</source>
        <translation>Cycles to run</translation>
    </message>
    <message>
        <source>Kolik cyklů proběhne jedním stiskem „Naučit“; v každém cyklu se síť jednou učí na každém vzoru učené části dat</source>
        <translation>How many cycles one press of &quot;Train&quot; runs; in each cycle the network learns every pattern of the trained part once</translation>
    </message>
    <message>
        <source>Naučit</source>
        <translation>Train</translation>
    </message>
    <message>
        <source>Zastavit</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Celkem vzorů</source>
        <translation>Patterns</translation>
    </message>
    <message>
        <source>Auto učení</source>
        <translation>Auto train</translation>
    </message>
    <message>
        <source>Zaškrtnuté: učení („Naučit“) se opakuje znovu a znovu, dokud políčko neodškrtnete</source>
        <translation>Ticked: training (&quot;Train&quot;) repeats again and again until you clear the box</translation>
    </message>
    <message>
        <source>Výpočet</source>
        <translation>Evaluate</translation>
    </message>
    <message>
        <source>Načíst</source>
        <translation>Load</translation>
    </message>
    <message>
        <source>Uložit</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Auto save</source>
        <translation>Auto save</translation>
    </message>
    <message>
        <source>Zaškrtnuté: po každém výpočtu, jehož průměrná chyba Y je nejmenší od posledního startu, se síť uloží do Autosave.ini ve složce programu</source>
        <translation>Ticked: after every evaluation whose mean Y error is the lowest since the last start, the network is saved to Autosave.ini in the program&apos;s folder</translation>
    </message>
    <message>
        <source>Data (použitá lineární normalizace)</source>
        <translation>Data (linear normalisation applied)</translation>
    </message>
    <message>
        <source>Chyba</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Uložit graf...</source>
        <translation>Save chart...</translation>
    </message>
    <message>
        <source>Nápověda</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Obrázek PNG (*.png)</source>
        <translation>PNG image (*.png)</translation>
    </message>
    <message>
        <source>Obrázek SVG (*.svg)</source>
        <translation>SVG image (*.svg)</translation>
    </message>
    <message>
        <source>Uložit graf</source>
        <translation>Save chart</translation>
    </message>
    <message>
        <source>Celý rozsah X</source>
        <translation>Whole X range</translation>
    </message>
    <message>
        <source>Graf</source>
        <translation>Chart</translation>
    </message>
    <message>
        <source>Průběh učení</source>
        <translation>Learning curve</translation>
    </message>
    <message>
        <source>Chyba učení v každém cyklu a průměrné chyby každého učení od posledního vytvoření či načtení sítě nebo učení se zaškrtnutým Start</source>
        <translation>The training error of every cycle and the mean errors of every training run since the network was last built or loaded, or trained with Start ticked</translation>
    </message>
    <message>
        <source>Chyba podle horizontu</source>
        <translation>Error by horizon</translation>
    </message>
    <message>
        <source>Průměrná chyba h kroků dopředu, když síť běží na vlastních výstupech z každého řádku neučené části</source>
        <translation>Mean error h steps ahead when the network runs on its own outputs from every row of the unseen part</translation>
    </message>
    <message>
        <source>Soubor &apos;%1&apos; nelze uložit: %2</source>
        <translation>The file &apos;%1&apos; cannot be saved: %2</translation>
    </message>
    <message>
        <source>Síť</source>
        <translation>Network</translation>
    </message>
    <message>
        <source>Síť jako obrázek: váhy jako čáry (barva je znaménko, tloušťka velikost), neurony vybarvené výstupem pro zvolený vzor</source>
        <translation>The network as a picture: weights as lines (the colour is the sign, the thickness the size), neurons shaded by their output for the chosen pattern</translation>
    </message>
    <message>
        <source>Norm.: celá tabulka</source>
        <translation>Norm.: whole table</translation>
    </message>
    <message>
        <source>Norm.: učená část</source>
        <translation>Norm.: learned part</translation>
    </message>
    <message>
        <source>Norm.: učená na 0,1..0,9</source>
        <translation>Norm.: learned onto 0.1..0.9</translation>
    </message>
    <message>
        <source>Z kterých řádků se bere rozsah lineární normalizace X norm a Y norm: celé tabulky, nebo jen učené části (podle posuvníku), aby do učení nepronikla žádná hodnota neučené části; ta pak smí rozsah opustit. 0,1..0,9 posílá rozsah učené části na 0,1 až 0,9 a logistickému výstupu nechává místo pro hodnoty za tím, co se naučil.</source>
        <translation>Which rows give the range of the linear normalisation of X norm and Y norm: the whole table, or only the learned part (by the slider), so that no value of the unseen part reaches the training; the unseen part may then leave the range. 0.1..0.9 sends the learned part&apos;s range onto 0.1 to 0.9 and leaves a logistic output room for values beyond what it learned.</translation>
    </message>
    <message>
        <source>Normalizace</source>
        <translation>Normalisation</translation>
    </message>
    <message>
        <source>Tvar neuronové sítě</source>
        <translation>Network shape</translation>
    </message>
    <message>
        <source>Pohledy na výsledky</source>
        <translation>Views of the results</translation>
    </message>
    <message>
        <source>Chyby učené a neučené části</source>
        <translation>Errors of the learned and the unseen part</translation>
    </message>
    <message>
        <source>Kolik kroků dopředu (H)</source>
        <translation>How many steps ahead (H)</translation>
    </message>
    <message>
        <source>Podíl učených dat v procentech</source>
        <translation>Share of the data learned, in per cent</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Data</translation>
    </message>
    <message>
        <source>Funkce</source>
        <translation>Function</translation>
    </message>
    <message>
        <source>Zarn</source>
        <translation>Zarn</translation>
    </message>
    <message>
        <source>Podle které chyby ukládá Auto save</source>
        <translation>Which error Auto save follows</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;ZarnLab %1&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Pracovní stůl, ve kterém se malý vícevrstvý perceptron učí sledovat funkci jedné proměnné nebo datovou řadu a předpovídat ji.&lt;/p&gt;&lt;p&gt;Sada instrukcí jádra: %2&lt;br&gt;Qt %3 (sestaveno s Qt %4)&lt;/p&gt;&lt;p&gt;Licence: &lt;a href=&quot;https://www.gnu.org/licenses/gpl-3.0.html&quot;&gt;GNU GPL verze 3 nebo pozdější&lt;/a&gt; (GPL-3.0-or-later). Program je bez jakékoli záruky.&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;ZarnLab %1&lt;/b&gt;&lt;/p&gt;&lt;p&gt;A workbench in which a small multilayer perceptron learns to follow a function of one variable or a data series, and to forecast it.&lt;/p&gt;&lt;p&gt;Engine&apos;s instruction set: %2&lt;br&gt;Qt %3 (built with Qt %4)&lt;/p&gt;&lt;p&gt;Licence: &lt;a href=&quot;https://www.gnu.org/licenses/gpl-3.0.html&quot;&gt;GNU GPL version 3 or later&lt;/a&gt; (GPL-3.0-or-later). The program comes with no warranty.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>O programu ZarnLab</source>
        <translation>About ZarnLab</translation>
    </message>
    <message>
        <source>Uložit tabulku</source>
        <translation>Save the table</translation>
    </message>
    <message>
        <source>Text oddělený tabulátory (*.tsv)</source>
        <translation>Tab-separated text (*.tsv)</translation>
    </message>
    <message>
        <source>Textové soubory (*.txt)</source>
        <translation>Text files (*.txt)</translation>
    </message>
    <message>
        <source>Hlavní nabídka</source>
        <translation>Main menu</translation>
    </message>
    <message>
        <source>Další nabídky</source>
        <translation>More menus</translation>
    </message>
    <message>
        <source>Učení</source>
        <translation>Training</translation>
    </message>
    <message>
        <source>Výběr a předpověď</source>
        <translation>Selection and forecast</translation>
    </message>
    <message>
        <source>&amp;Soubor</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>&amp;Načíst síť...</source>
        <translation>&amp;Open network...</translation>
    </message>
    <message>
        <source>&amp;Uložit síť...</source>
        <translation>&amp;Save network...</translation>
    </message>
    <message>
        <source>Načíst &amp;data ze souboru...</source>
        <translation>Open &amp;data file...</translation>
    </message>
    <message>
        <source>&amp;Nedávné soubory</source>
        <translation>&amp;Recent files</translation>
    </message>
    <message>
        <source>&amp;Exportovat</source>
        <translation>&amp;Export</translation>
    </message>
    <message>
        <source>&amp;Graf...</source>
        <translation>&amp;Chart...</translation>
    </message>
    <message>
        <source>&amp;Tabulku (TSV)...</source>
        <translation>&amp;Table (TSV)...</translation>
    </message>
    <message>
        <source>&amp;Průběh učení (CSV)...</source>
        <translation>&amp;Learning history (CSV)...</translation>
    </message>
    <message>
        <source>Př&amp;edpovědi (CSV)...</source>
        <translation>&amp;Predictions (CSV)...</translation>
    </message>
    <message>
        <source>Chybu podle &amp;horizontu (CSV)...</source>
        <translation>Error by &amp;horizon (CSV)...</translation>
    </message>
    <message>
        <source>&amp;Obrázek sítě...</source>
        <translation>&amp;Network picture...</translation>
    </message>
    <message>
        <source>&amp;Zapomenout nastavení</source>
        <translation>&amp;Forget settings</translation>
    </message>
    <message>
        <source>Zapomene složky dialogů, nedávné soubory, velikost a polohu okna a zobrazenou záložku; tvar, funkce a rozsah při startu jsou vždy výchozí</source>
        <translation>Forgets the dialogs&apos; folders, the recent files, the window&apos;s size and place and the tab shown; the shape, function and range at start-up are always the defaults</translation>
    </message>
    <message>
        <source>&amp;Konec</source>
        <translation>&amp;Quit</translation>
    </message>
    <message>
        <source>&amp;Zobrazit</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>Y out (1 krok)</source>
        <translation>Y out (1 step)</translation>
    </message>
    <message>
        <source>&amp;Nápověda</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>&amp;O programu ZarnLab</source>
        <translation>&amp;About ZarnLab</translation>
    </message>
    <message>
        <source>&amp;Vymazat seznam</source>
        <translation>&amp;Clear the list</translation>
    </message>
    <message>
        <source>Vystínovat části</source>
        <translation>Shade the parts</translation>
    </message>
    <message>
        <source>Učená, validační a testovací část jako světlé pruhy za čarami</source>
        <translation>The learned, validation and test parts as light bands behind the lines</translation>
    </message>
</context>
<context>
    <name>Chart</name>
    <message>
        <source>Předpověď</source>
        <translation>Forecast</translation>
    </message>
    <message>
        <source>Y učená</source>
        <translation>Y trained</translation>
    </message>
    <message>
        <source>Y neučená</source>
        <translation>Y not trained</translation>
    </message>
    <message>
        <source>Y out</source>
        <translation>Y out</translation>
    </message>
    <message>
        <source>Y out (1 krok)</source>
        <translation>Y out (1 step)</translation>
    </message>
    <message>
        <source>X</source>
        <translation>X</translation>
    </message>
    <message>
        <source>Y a Y out</source>
        <translation>Y and Y out</translation>
    </message>
    <message>
        <source>Cyklus</source>
        <translation>Cycle</translation>
    </message>
    <message>
        <source>Chyba</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Chyba učení v cyklu</source>
        <translation>Training error per cycle</translation>
    </message>
    <message>
        <source>Chyba Y norm out (běh)</source>
        <translation>Error Y norm out (run)</translation>
    </message>
    <message>
        <source>Chyba Y out (běh)</source>
        <translation>Error Y out (run)</translation>
    </message>
    <message>
        <source>Uloženo: běh %1</source>
        <translation>Saved: run %1</translation>
    </message>
    <message>
        <source>Neučená část (běh)</source>
        <translation>Unseen part (run)</translation>
    </message>
    <message>
        <source>Nejlepší neučená: běh %1</source>
        <translation>Best unseen: run %1</translation>
    </message>
    <message>
        <source>Kroků dopředu (h)</source>
        <translation>Steps ahead (h)</translation>
    </message>
    <message>
        <source>Chyba Y out</source>
        <translation>Error Y out</translation>
    </message>
    <message>
        <source>Chyba Y norm out</source>
        <translation>Error Y norm out</translation>
    </message>
    <message>
        <source>Průměrná |Y out - Y| h kroků dopředu</source>
        <translation>Mean |Y out - Y| h steps ahead</translation>
    </message>
    <message>
        <source>Průměrná |Y norm out - Y norm|</source>
        <translation>Mean |Y norm out - Y norm|</translation>
    </message>
    <message>
        <source>Počítám chybu podle horizontu…</source>
        <translation>Computing the error by horizon…</translation>
    </message>
    <message>
        <source>%1 (%2 z %3 startů)</source>
        <translation>%1 (%2 of %3 starts)</translation>
    </message>
    <message>
        <source>Běh</source>
        <translation>Run</translation>
    </message>
    <message>
        <source>Průměr</source>
        <translation>Mean</translation>
    </message>
    <message>
        <source>Konfigurace</source>
        <translation>Configuration</translation>
    </message>
    <message>
        <source>Kladná váha</source>
        <translation>Positive weight</translation>
    </message>
    <message>
        <source>Záporná váha</source>
        <translation>Negative weight</translation>
    </message>
    <message>
        <source>Nejsilnější čára: |váha| %1</source>
        <translation>Thickest line: |weight| %1</translation>
    </message>
    <message>
        <source>Výplň: výstup neuronu 0 (bílá) až 1; kruh: práh, nejsilnější |práh| %1</source>
        <translation>Fill: the neuron&apos;s output 0 (white) to 1; ring: bias, strongest |bias| %1</translation>
    </message>
    <message>
        <source>Zobrazeno %1 největších z %2 vah</source>
        <translation>Showing the %1 largest of %2 weights</translation>
    </message>
    <message>
        <source>Žádná síť</source>
        <translation>No network</translation>
    </message>
    <message>
        <source>Zatím žádné učení</source>
        <translation>No training yet</translation>
    </message>
    <message>
        <source>Výpočet zrušen</source>
        <translation>Computation cancelled</translation>
    </message>
    <message>
        <source>AR</source>
        <translation>AR</translation>
    </message>
    <message>
        <source>Persistence</source>
        <translation>Persistence</translation>
    </message>
    <message>
        <source>Rozptyl ensemblu (min až max)</source>
        <translation>Ensemble spread (min to max)</translation>
    </message>
    <message>
        <source>učená část</source>
        <translation>learned part</translation>
    </message>
    <message>
        <source>validační část</source>
        <translation>validation part</translation>
    </message>
    <message>
        <source>testovací část</source>
        <translation>test part</translation>
    </message>
</context>
<context>
    <name>DataTable</name>
    <message>
        <source>Chyba</source>
        <translation>Error</translation>
    </message>
</context>
<context>
    <name>EnsembleControls</name>
    <message>
        <source>vyp.</source>
        <translation>off</translation>
    </message>
    <message>
        <source>Kolik sítí stejného tvaru a nastavení naučí jedno „Naučit“ vedle sebe, každou na vlastním vlákně a z vlastního odvozeného seedu (seed + (m - 1) · 2^32); tabulka, chyby a graf pak ukazují průměr jejich předpovědí a graf kolem Y out pás jejich rozptylu (nejmenší až největší předpověď členů). Uložit zapíše každou síť do NAZEV-m.ini a rejstřík do NAZEV.ini, Načíst rejstříku načte celý soubor. Auto učení opakuje běhy celého souboru; Auto save a trpělivost stojí (průměr není jedna síť, kterou by šlo uložit nebo vrátit). vyp. (1): jedna síť</source>
        <translation>How many networks of the same shape and settings one “Train” trains side by side, each on a thread of its own and from a seed derived for it (seed + (m - 1) · 2^32); the table, the errors and the chart then show the mean of their predictions, and the chart a band of their spread around Y out (the members&apos; least to largest prediction). Save writes each network to NAME-m.ini and an index to NAME.ini; loading the index loads the whole ensemble. Auto learning repeats runs of the whole ensemble; Auto save and patience rest (the mean is no single network to save or to go back to). off (1): a single network</translation>
    </message>
    <message>
        <source>%1: sd %2, nejmenší %3, největší %4</source>
        <translation>%1: sd %2, least %3, largest %4</translation>
    </message>
    <message>
        <source>Chyby jsou chybami průměru %1 sítí; rozptyl vlastních chyb Y out členů:</source>
        <translation>The errors are those of the mean of %1 networks; the spread of the members&apos; own Y out errors:</translation>
    </message>
    <message>
        <source>celá tabulka</source>
        <translation>whole table</translation>
    </message>
    <message>
        <source>učená</source>
        <translation>learned</translation>
    </message>
    <message>
        <source>neučená</source>
        <translation>unseen</translation>
    </message>
    <message>
        <source>Ensemble</source>
        <translation>Ensemble</translation>
    </message>
</context>
<context>
    <name>EvaluationErrorTable</name>
    <message>
        <source>Chyby poslední evaluace v jednotkách Y: MAE průměrná absolutní chyba, RMSE odmocnina průměrné čtvercové chyby, NMSE průměrná čtvercová chyba dělená rozptylem Y celé tabulky (1 = ne lépe než průměr řady). Síť o krok dopředu (ze skutečných hodnot před řádkem) a v uzavřené smyčce (Y out), vedle ní lineární autoregrese (AR) a persistence (řádek = řádek před ním) o krok dopředu; neučená část = validační + testovací</source>
        <translation>The last evaluation&apos;s errors in the units of Y: MAE the mean absolute error, RMSE the root mean square error, NMSE the mean square error divided by the variance of the whole table&apos;s Y (1 = no better than the series&apos; mean). The network one step ahead (from the true values before the row) and in the closed loop (Y out), beside it the linear autoregression (AR) and persistence (a row = the row before it) one step ahead; the unseen part = validation + test</translation>
    </message>
    <message>
        <source>Chyby podle částí tabulky</source>
        <translation>Errors by part of the table</translation>
    </message>
    <message>
        <source>Síť, 1 krok</source>
        <translation>Network, one step</translation>
    </message>
    <message>
        <source>Síť, smyčka</source>
        <translation>Network, closed loop</translation>
    </message>
    <message>
        <source>AR, 1 krok</source>
        <translation>AR, one step</translation>
    </message>
    <message>
        <source>Persistence, 1 krok</source>
        <translation>Persistence, one step</translation>
    </message>
    <message>
        <source>učená</source>
        <translation>learned</translation>
    </message>
    <message>
        <source>validační</source>
        <translation>validation</translation>
    </message>
    <message>
        <source>testovací</source>
        <translation>test</translation>
    </message>
    <message>
        <source>neučená</source>
        <translation>unseen</translation>
    </message>
</context>
<context>
    <name>GeneralisationControls</name>
    <message>
        <source>Validace %</source>
        <translation>Validation %</translation>
    </message>
    <message>
        <source>Kolik procent neučených řádků (od prvního za učenou částí) tvoří validační část; zbytek je testovací část. Trpělivost, Auto save podle neučené části a výběr sítě se řídí validační částí a testovací nikdy nečtou, takže její chyby zůstávají poctivým odhadem. vyp. (0): celá neučená část je testovací. Platí od dalšího výpočtu</source>
        <translation>The share of the unseen rows (from the first after the learned part) that forms the validation part; the rest is the test part. Patience, Auto save by the unseen part and the choice of the network follow the validation part and never read the test part, so its errors stay an honest estimate. off (0): all unseen rows are test rows. Applies from the next evaluation</translation>
    </message>
    <message>
        <source>Výběr: 1 krok</source>
        <translation>Choose by: 1 step</translation>
    </message>
    <message>
        <source>Výběr: horizont</source>
        <translation>Choose by: horizon</translation>
    </message>
    <message>
        <source>Výběr: uzavřená smyčka</source>
        <translation>Choose by: closed loop</translation>
    </message>
    <message>
        <source>Podle které chyby vybírají síť trpělivost a Auto save podle neučené části: 1 krok (každý řádek ze skutečných hodnot před ním), průměr chyby podle horizontu, nebo uzavřená smyčka od začátku tabulky (dřívější pravidlo, u naučené sítě chaotické)</source>
        <translation>The error by which patience and Auto save by the unseen part choose the network: 1 step (each row from the true values before it), the mean error by horizon, or the closed loop from the top of the table (the earlier rule, chaotic for a trained network)</translation>
    </message>
    <message>
        <source>Předpověď</source>
        <translation>Forecast</translation>
    </message>
    <message>
        <source>Kolik kroků za poslední řádek tabulky síť předpoví, na vlastních výstupech od posledních skutečných hodnot; X pokračuje krokem funkce nebo rozestupem posledních dvou X souboru. Graf ji kreslí jako řadu „Předpověď“. vyp. (0): žádná. Platí od dalšího výpočtu</source>
        <translation>How many steps past the table&apos;s last row the network forecasts, on its own outputs from the last true values; X goes on by the function&apos;s step or the data file&apos;s last two X apart. The chart draws it as the series “Forecast”. off (0): none. Applies from the next evaluation</translation>
    </message>
    <message>
        <source>učená %1 / validační %2 / testovací %3</source>
        <translation>learned %1 / validation %2 / test %3</translation>
    </message>
    <message>
        <source>učená</source>
        <translation>learned</translation>
    </message>
    <message>
        <source>validační</source>
        <translation>validation</translation>
    </message>
    <message>
        <source>testovací</source>
        <translation>test</translation>
    </message>
    <message>
        <source>NMSE %1 (1 krok): síť %2 / AR %3 / persistence %4</source>
        <translation>NMSE %1 (1 step): network %2 / AR %3 / persistence %4</translation>
    </message>
    <message>
        <source>Y out: validační %1 / testovací %2</source>
        <translation>Y out: validation %1 / test %2</translation>
    </message>
    <message>
        <source>učená %1 / neučená %2</source>
        <translation>learned %1 / unseen %2</translation>
    </message>
    <message>
        <source>Trpělivost</source>
        <translation>Patience</translation>
    </message>
    <message>
        <source>vyp.</source>
        <translation>off</translation>
    </message>
    <message>
        <source>Auto save: celá tabulka</source>
        <translation>Auto save: whole table</translation>
    </message>
    <message>
        <source>Auto save: neučená část</source>
        <translation>Auto save: unseen part</translation>
    </message>
    <message>
        <source>Podle které průměrné chyby Y ukládá Auto save: celé tabulky (jako popisek „Chyba Y out“), nebo jen neučené části, tedy síť, která nejlépe zobecňuje</source>
        <translation>Which mean Y error Auto save follows: the whole table’s (as the label “Chyba Y out”), or only the unseen part’s, that is the network that generalises best</translation>
    </message>
    <message>
        <source>Y norm out: %1</source>
        <translation>Y norm out: %1</translation>
    </message>
    <message>
        <source>Y out: %1</source>
        <translation>Y out: %1</translation>
    </message>
    <message>
        <source>Y out (1 krok): %1</source>
        <translation>Y out (1 step): %1</translation>
    </message>
    <message>
        <source>Auto učení vrátilo síť běhu %1</source>
        <translation>Auto training brought back the network of run %1</translation>
    </message>
    <message>
        <source>Jak byla síť ze souboru naučena:</source>
        <translation>How the network of the file was trained:</translation>
    </message>
    <message>
        <source>seed %1, </source>
        <translation>seed %1, </translation>
    </message>
    <message>
        <source>%1 cyklů v %2 bězích</source>
        <translation>%1 cycles in %2 runs</translation>
    </message>
    <message>
        <source>chyba Y out %1 (učená %2 / neučená %3)</source>
        <translation>error Y out %1 (learned %2 / unseen %3)</translation>
    </message>
    <message>
        <source>Počet běhů Auto učení za sebou, které nezlepšily průměrnou chybu |Y out - Y| neučené části (řádků za učenou částí, které učení nikdy nevidělo): po tolika bězích Auto učení skončí samo a vrátí síť s nejmenší touto chybou, běh, který průběh učení značí jako nejlepší, nebo síť, ze které začalo (z paměti, ne ze souboru). vyp. (0): učí se, dokud políčko neodškrtnete</source>
        <translation>The number of automatic training runs in a row that did not improve the mean error |Y out - Y| of the unseen part (the rows after the learned part, which training never saw): after that many runs automatic training stops by itself and brings back the network with the smallest such error, the run the learning curve marks best, or the network it started from (from memory, not from a file). off (0): it trains until you untick the box</translation>
    </message>
    <message>
        <source>Průměrná chyba |Y norm out - Y norm| zvlášť pro řádky, na kterých se síť učila (učená část, podle posuvníku), a pro řádky za nimi, které učení nikdy nevidělo (neučená část): když neučená roste, zatímco učená klesá, síť se přeučuje</source>
        <translation>The mean error |Y norm out - Y norm| apart for the rows the network learned from (the learned part, set by the slider) and for the rows after them, which training never saw (the unseen part): when the unseen one rises while the learned one falls, the network over-fits</translation>
    </message>
    <message>
        <source>řádků: učená %1 / neučená %2</source>
        <translation>rows: learned %1 / unseen %2</translation>
    </message>
    <message>
        <source>Auto učení vrátilo síť, ze které začalo</source>
        <translation>Auto training brought back the network it started from</translation>
    </message>
</context>
<context>
    <name>HelpWindow</name>
    <message>
        <source>chyba %1</source>
        <translation>error %1</translation>
    </message>
    <message>
        <source>sinus (v radiánech)</source>
        <translation>sine (in radians)</translation>
    </message>
    <message>
        <source>kosinus</source>
        <translation>cosine</translation>
    </message>
    <message>
        <source>tangens; chyba 9, když cos(a) = 0</source>
        <translation>tangent; error 9 when cos(a) = 0</translation>
    </message>
    <message>
        <source>kotangens, 1/tan(a); chyba 9, když sin(a) = 0</source>
        <translation>cotangent, 1/tan(a); error 9 when sin(a) = 0</translation>
    </message>
    <message>
        <source>e na a-tou</source>
        <translation>e to the power of a</translation>
    </message>
    <message>
        <source>přirozený logaritmus; chyba 9 pro a ≤ 0</source>
        <translation>natural logarithm; error 9 for a ≤ 0</translation>
    </message>
    <message>
        <source>arkussinus; chyba 9 mimo −1 až 1</source>
        <translation>arc sine; error 9 outside −1 to 1</translation>
    </message>
    <message>
        <source>arkuskosinus; chyba 9 mimo −1 až 1</source>
        <translation>arc cosine; error 9 outside −1 to 1</translation>
    </message>
    <message>
        <source>arkustangens</source>
        <translation>arc tangent</translation>
    </message>
    <message>
        <source>1/atan(a), převrácená hodnota arkustangenty</source>
        <translation>1/atan(a), the reciprocal of the arc tangent</translation>
    </message>
    <message>
        <source>dekadický logaritmus; chyba 9 pro a ≤ 0</source>
        <translation>decimal logarithm; error 9 for a ≤ 0</translation>
    </message>
    <message>
        <source>druhá odmocnina; chyba 9 pro a &lt; 0</source>
        <translation>square root; error 9 for a &lt; 0</translation>
    </message>
    <message>
        <source>jiný název pro sqr</source>
        <translation>another name for sqr</translation>
    </message>
    <message>
        <source>absolutní hodnota</source>
        <translation>absolute value</translation>
    </message>
    <message>
        <source>celá část dolů (největší celé číslo ≤ a)</source>
        <translation>floor (the largest whole number ≤ a)</translation>
    </message>
    <message>
        <source>hyperbolický sinus</source>
        <translation>hyperbolic sine</translation>
    </message>
    <message>
        <source>hyperbolický kosinus</source>
        <translation>hyperbolic cosine</translation>
    </message>
    <message>
        <source>hyperbolický tangens</source>
        <translation>hyperbolic tangent</translation>
    </message>
    <message>
        <source>hyperbolický kotangens, 1/tanh(a)</source>
        <translation>hyperbolic cotangent, 1/tanh(a)</translation>
    </message>
    <message>
        <source>náhodné celé číslo od 0 do |a| − 1</source>
        <translation>random whole number from 0 to |a| − 1</translation>
    </message>
    <message>
        <source>jedno z 0 až 5</source>
        <translation>one of 0 to 5</translation>
    </message>
    <message>
        <source>funkce hostitelského programu; v ZarnLabu žádná není</source>
        <translation>a host program&apos;s function; ZarnLab has none</translation>
    </message>
    <message>
        <source>jako use1</source>
        <translation>as use1</translation>
    </message>
    <message>
        <source>a × π; je to funkce, ne konstanta: samotné pi dává 0</source>
        <translation>a × π; a function, not a constant: pi alone gives 0</translation>
    </message>
    <message>
        <source>unární minus (na začátku nebo za závorkou); váže silněji než ^</source>
        <translation>unary minus (at the start or after a bracket); binds more strongly than ^</translation>
    </message>
    <message>
        <source>mocnina, počítá se zleva</source>
        <translation>power, computed from the left</translation>
    </message>
    <message>
        <source>násobení</source>
        <translation>multiplication</translation>
    </message>
    <message>
        <source>dělení; chyba 8 při dělení nulou</source>
        <translation>division; error 8 when dividing by zero</translation>
    </message>
    <message>
        <source>R procent z L (L × R × 0,01)</source>
        <translation>R percent of L (L × R × 0.01)</translation>
    </message>
    <message>
        <source>zbytek po dělení se znaménkem R</source>
        <translation>remainder of the division, with the sign of R</translation>
    </message>
    <message>
        <source>zaokrouhlení L na nejbližší násobek R</source>
        <translation>L rounded to the nearest multiple of R</translation>
    </message>
    <message>
        <source>sčítání</source>
        <translation>addition</translation>
    </message>
    <message>
        <source>odčítání</source>
        <translation>subtraction</translation>
    </message>
    <message>
        <source>menší z L a R</source>
        <translation>the smaller of L and R</translation>
    </message>
    <message>
        <source>větší z L a R</source>
        <translation>the larger of L and R</translation>
    </message>
    <message>
        <source>menší než (1 = pravda, 0 = nepravda)</source>
        <translation>less than (1 = true, 0 = false)</translation>
    </message>
    <message>
        <source>větší než</source>
        <translation>greater than</translation>
    </message>
    <message>
        <source>rovná se (jen za prvním = příkazu)</source>
        <translation>equal to (only after the statement&apos;s first =)</translation>
    </message>
    <message>
        <source>menší nebo rovno</source>
        <translation>less than or equal to</translation>
    </message>
    <message>
        <source>větší nebo rovno</source>
        <translation>greater than or equal to</translation>
    </message>
    <message>
        <source>nerovná se</source>
        <translation>not equal to</translation>
    </message>
    <message>
        <source>a zároveň (nenulové číslo je pravda)</source>
        <translation>and (a non-zero number is true)</translation>
    </message>
    <message>
        <source>nebo</source>
        <translation>or</translation>
    </message>
    <message>
        <source>L zaokrouhlené na R desetinných míst (0 až 15); váže nejslaběji</source>
        <translation>L rounded to R decimal places (0 to 15); binds most weakly</translation>
    </message>
    <message>
        <source>nečekaný znak, prázdný text, číslo nebo jméno, za kterým nestojí operátor (2x, 2(3)), přiřazení bez jména</source>
        <translation>an unexpected character, an empty text, a number or name not followed by an operator (2x, 2(3)), an assignment without a name</translation>
    </message>
    <message>
        <source>exponent čísla bez číslic, s více než 3 číslicemi nebo nad 307</source>
        <translation>a number&apos;s exponent without digits, with more than 3 digits or above 307</translation>
    </message>
    <message>
        <source>přiřazení do jména, které nezačíná písmenem nebo _</source>
        <translation>an assignment to a name that does not begin with a letter or _</translation>
    </message>
    <message>
        <source>číslo má začínat číslicí nebo tečkou</source>
        <translation>a number must begin with a digit or a point</translation>
    </message>
    <message>
        <source>výraz je příliš složitý (nejvýše 80 čekajících operandů)</source>
        <translation>the expression is too complex (at most 80 waiting operands)</translation>
    </message>
    <message>
        <source>výraz je příliš složitý (nejvýše 80 čekajících operátorů)</source>
        <translation>the expression is too complex (at most 80 waiting operators)</translation>
    </message>
    <message>
        <source>dělení nulou u /, \ nebo @</source>
        <translation>division by zero with /, \ or @</translation>
    </message>
    <message>
        <source>hodnota mimo obor funkce (ln(0), sqr(-1), 0^-1 ...) nebo výsledek mimo rozsah čísel</source>
        <translation>a value outside the function&apos;s domain (ln(0), sqr(-1), 0^(-1) ...) or a result beyond the range of numbers</translation>
    </message>
    <message>
        <source>zavírací závorka bez otevírací</source>
        <translation>a closing bracket without an opening one</translation>
    </message>
    <message>
        <source>jméno není funkce ani dosud přiřazená proměnná (velikost písmen rozhoduje)</source>
        <translation>the name is neither a function nor a variable assigned so far (letter case matters)</translation>
    </message>
    <message>
        <source>funkce nepřiřadila nic do y</source>
        <translation>the function assigned nothing to y</translation>
    </message>
    <message>
        <source>na konci výrazu zůstaly otevřené závorky</source>
        <translation>brackets still open at the end of the expression</translation>
    </message>
    <message>
        <source>dva operátory za sebou (2+*3); záporné číslo za operátorem patří do závorky: 0^(-1)</source>
        <translation>two operators in a row (2+*3); a negative number after an operator goes in brackets: 0^(-1)</translation>
    </message>
    <message>
        <source>use1, use2 a use3 nejsou v ZarnLabu definované</source>
        <translation>use1, use2 and use3 are not defined in ZarnLab</translation>
    </message>
    <message>
        <source>příliš mnoho vnořených volání use1..use3</source>
        <translation>too many nested calls of use1..use3</translation>
    </message>
    <message>
        <source>Nápověda</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>ZarnLab – nápověda</source>
        <translation>ZarnLab – help</translation>
    </message>
    <message>
        <source>Postup</source>
        <translation>Workflow</translation>
    </message>
    <message>
        <source>Zadejte tvar sítě, např. 4-7-1 (4 vstupy, skrytá vrstva 7 neuronů, 1 výstup), a stiskněte „Vytvořit síť“.</source>
        <translation>Enter the network&apos;s shape, e.g. 4-7-1 (4 inputs, a hidden layer of 7 neurons, 1 output), and press &quot;Build network&quot;.</translation>
    </message>
    <message>
        <source>Zadejte funkci, např. y=sin(x), a rozsah X od, X do, X po, nebo načtěte data ze souboru; „Nová data“ (nebo Enter) naplní tabulku.</source>
        <translation>Enter a function, e.g. y=sin(x), and the range From, To, Step, or load data from a file; &quot;New data&quot; (or Enter) fills the table.</translation>
    </message>
    <message>
        <source>Posuvníkem zvolte, kolik procent dat od počátku se síť učí; na zbytku se ukáže, jak předpovídá dál.</source>
        <translation>With the slider, choose how many percent of the data, from the start, the network learns; the rest shows how it forecasts beyond.</translation>
    </message>
    <message>
        <source>„Naučit“ proběhne zadaný počet cyklů; „Auto učení“ učení opakuje, dokud je zaškrtnuté. Zaškrtnutý „Start“ začne od nových náhodných vah.</source>
        <translation>&quot;Train&quot; runs the given number of cycles; &quot;Auto train&quot; repeats training while it is ticked. A ticked &quot;Start&quot; begins from new random weights.</translation>
    </message>
    <message>
        <source>Tabulka a graf ukazují Y, výstup sítě Y out (síť dostává své vlastní předchozí výstupy) a chybu; pod tabulkou jsou průměrné chyby.</source>
        <translation>The table and the chart show Y, the network&apos;s output Y out (the network is fed its own previous outputs) and the error; the mean errors are below the table.</translation>
    </message>
    <message>
        <source>Síť s parametry uložíte tlačítkem s disketou a načtete tlačítkem se složkou nebo přetažením souboru .ini do okna.</source>
        <translation>Save the network with its parameters with the diskette button; load it with the folder button or by dropping the .ini file onto the window.</translation>
    </message>
    <message>
        <source>Jazyk funkcí</source>
        <translation>The function language</translation>
    </message>
    <message>
        <source>Funkce je jeden nebo více příkazů oddělených středníkem: %1 nebo %2.</source>
        <translation>A function is one or more statements separated by semicolons: %1 or %2.</translation>
    </message>
    <message>
        <source>Program dosadí do proměnné x hodnotu X každého vzorku a přečte výsledek z proměnné y. Proměnné si hodnotu drží do dalšího vzorku.</source>
        <translation>The program puts each sample&apos;s X into the variable x and reads the result from the variable y. Variables keep their values into the next sample.</translation>
    </message>
    <message>
        <source>Jména rozlišují velká a malá písmena; mezery se vynechávají. Desetinná čárka se při psaní mění na tečku; exponent se píše 1.5E-7.</source>
        <translation>Names are case-sensitive; spaces are ignored. A decimal comma becomes a point as you type; an exponent is written 1.5E-7.</translation>
    </message>
    <message>
        <source>Každý mezivýsledek se zaokrouhlí na 15 platných číslic.</source>
        <translation>Every intermediate result is rounded to 15 significant digits.</translation>
    </message>
    <message>
        <source>Funkce bere hodnotu, která za ní následuje (a), a váže nejsilněji (priorita 255): sin(x)^2 je druhá mocnina sin(x).</source>
        <translation>A function takes the value that follows it (a) and binds most strongly (priority 255): sin(x)^2 is the square of sin(x).</translation>
    </message>
    <message>
        <source>Funkce</source>
        <translation>Function</translation>
    </message>
    <message>
        <source>Význam</source>
        <translation>Meaning</translation>
    </message>
    <message>
        <source>Příklad</source>
        <translation>Example</translation>
    </message>
    <message>
        <source>Výsledek</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>Operátory podle priority</source>
        <translation>Operators by priority</translation>
    </message>
    <message>
        <source>Čím vyšší priorita, tím silněji operátor váže; při stejné prioritě se počítá zleva. Závorky ( ) mají přednost před vším. L je levý a R pravý operand.</source>
        <translation>The higher the priority, the more strongly an operator binds; at equal priority, evaluation goes from the left. Brackets ( ) come before everything. L is the left and R the right operand.</translation>
    </message>
    <message>
        <source>Priorita</source>
        <translation>Priority</translation>
    </message>
    <message>
        <source>Operátor</source>
        <translation>Operator</translation>
    </message>
    <message>
        <source>funkce</source>
        <translation>functions</translation>
    </message>
    <message>
        <source>viz výše</source>
        <translation>see above</translation>
    </message>
    <message>
        <source>Chybová hlášení</source>
        <translation>Error messages</translation>
    </message>
    <message>
        <source>Chyba ve funkci se ukáže jako „ERROR MAKRO kód - &apos;funkce&apos; - zpráva“.</source>
        <translation>An error in the function is shown as &quot;ERROR MAKRO code - &apos;function&apos; - message&quot;.</translation>
    </message>
    <message>
        <source>Kód</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>Zpráva</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>Datový soubor</source>
        <translation>Data file</translation>
    </message>
    <message>
        <source>Do pole Funkce napište %1, nebo použijte „Načíst data ze souboru...“, nebo soubor přetáhněte do okna.</source>
        <translation>Type %1 into the Function box, or use &quot;Load data from file...&quot;, or drop the file onto the window.</translation>
    </message>
    <message>
        <source>file=&lt;cesta k souboru&gt;</source>
        <translation>file=&lt;path to file&gt;</translation>
    </message>
    <message>
        <source>Každý řádek obsahuje X, tabulátor a Y, např. %1. Desetinná tečka i čárka platí; prázdné řádky se přeskakují; text, který není číslo, se čte jako 0 a okno řekne, na kterém řádku poprvé.</source>
        <translation>Each line holds X, a tab and Y, e.g. %1. A decimal point or comma both work; empty lines are skipped; a text that is not a number reads as 0, and the window says on which line it first did.</translation>
    </message>
    <message>
        <source>První řádek, v jehož polích není žádné číslo, je záhlaví: jeho texty pojmenují osy grafu.</source>
        <translation>A first line with no number in its fields is the header: its texts name the chart&apos;s axes.</translation>
    </message>
    <message>
        <source>Soubor s příponou .csv se čte jako CSV: oddělovač %1 s desetinnou tečkou, nebo %2 s desetinnou čárkou, jak ho píší tabulkové procesory; X je první sloupec a Y druhý, jiné sloupce pojmenujte za dvojtečkou názvem ze záhlaví nebo číslem, např. %3. Prázdná buňka nebo text místo čísla soubor odmítne s číslem řádku a sloupce.</source>
        <translation>A file ending in .csv is read as CSV: separated by %1 with a decimal point, or by %2 with a decimal comma, as spreadsheets write it; X is the first column and Y the second; name other columns after a colon, by the header&apos;s name or by number, e.g. %3. An empty cell or a text instead of a number refuses the file with its line and column.</translation>
    </message>
    <message>
        <source>Řádky se berou v pořadí souboru, nejvýše 1 000 000; X od, X do a X po se nepoužijí.</source>
        <translation>Lines are taken in the file&apos;s order, at most 1,000,000; From, To and Step are not used.</translation>
    </message>
    <message>
        <source>Cesta bez složky se hledá ve složce souboru, který byl naposledy vybrán v okně pro výběr souboru nebo přetažen do okna.</source>
        <translation>A path without a folder is looked up in the folder of the file last chosen in a file dialog or dropped onto the window.</translation>
    </message>
    <message>
        <source>Klávesy a myš</source>
        <translation>Keys and mouse</translation>
    </message>
    <message>
        <source>F1: tato nápověda.</source>
        <translation>F1: this help.</translation>
    </message>
    <message>
        <source>Enter v polích X od, X do, X po a Funkce: Nová data.</source>
        <translation>Enter in the From, To, Step and Function boxes: New data.</translation>
    </message>
    <message>
        <source>Tab a Shift+Tab: další a předchozí ovládací prvek (v tabulce další buňka).</source>
        <translation>Tab and Shift+Tab: the next and previous control (in the table, the next cell).</translation>
    </message>
    <message>
        <source>Ctrl+C v tabulce: zkopíruje vybrané buňky oddělené tabulátory.</source>
        <translation>Ctrl+C in the table: copies the selected cells separated by tabs.</translation>
    </message>
    <message>
        <source>Esc nebo Zastavit: zastaví běžící učení; to, co se naučilo, zůstává.</source>
        <translation>Esc or Stop: stops the training run; what it has learned stays.</translation>
    </message>
    <message>
        <source>Kolečko myši na grafu: přiblíží osu X u ukazatele; tažení ji posouvá, dvojklik ukáže celý rozsah.</source>
        <translation>Mouse wheel on the chart: zooms the X axis at the pointer; dragging pans it, a double click shows the whole range.</translation>
    </message>
    <message>
        <source>Klepnutí na položku legendy: skryje nebo znovu ukáže její řadu.</source>
        <translation>Clicking a legend entry: hides or shows its series again.</translation>
    </message>
    <message>
        <source>Ctrl+PageDown a Ctrl+PageUp: přepíná mezi Grafem a Průběhem učení.</source>
        <translation>Ctrl+PageDown and Ctrl+PageUp: switch between the Chart and the Learning curve.</translation>
    </message>
    <message>
        <source>Šipky, PageUp a PageDown na posuvníku: mění procento učení.</source>
        <translation>Arrows, PageUp and PageDown on the slider: change the training percentage.</translation>
    </message>
    <message>
        <source>Pravé tlačítko myši na grafu: uložení grafu jako obrázku a nápověda.</source>
        <translation>Right mouse button on the chart: save the chart as an image, and help.</translation>
    </message>
    <message>
        <source>Přetažení souboru do okna: soubor .ini načte síť, jiný soubor načte data.</source>
        <translation>Dropping a file onto the window: an .ini file loads a network, any other file loads data.</translation>
    </message>
    <message>
        <source>Vestavěné funkce</source>
        <translation>Built-in functions</translation>
    </message>
    <message>
        <source>Ctrl+O a Ctrl+S: načte a uloží síť jako tlačítka se složkou a disketou; Ctrl+Q: konec.</source>
        <translation>Ctrl+O and Ctrl+S: open and save the network as the folder and disk buttons do; Ctrl+Q: quit.</translation>
    </message>
    <message>
        <source>Ctrl+1 až Ctrl+4: Graf, Průběh učení, Chyba podle horizontu, Síť.</source>
        <translation>Ctrl+1 to Ctrl+4: Chart, Learning curve, Error by horizon, Network.</translation>
    </message>
    <message>
        <source>Nabídka Soubor nabízí i nedávné soubory, export grafu, tabulky (TSV), průběhu učení, předpovědí, chyby podle horizontu a obrázku sítě; během učení je šedé, co by sáhlo na síť nebo tabulku.</source>
        <translation>The File menu also offers the recent files and exports of the chart, the table (TSV), the learning history, the predictions, the error by horizon and the network picture; during training whatever would touch the network or the table is greyed out.</translation>
    </message>
    <message>
        <source>Okno si mezi spuštěními pamatuje složku každého dialogu, nedávné soubory, svou velikost a polohu a zobrazenou záložku (v ~/.config/ZarnLab/zarnlab.conf); tvar, funkce, rozsah, cykly a posuvník jsou při startu vždy výchozí. Soubor &gt; Zapomenout nastavení nebo zarnlab --reset-settings je zapomene.</source>
        <translation>Between sessions the window remembers each dialog&apos;s folder, the recent files, its size and place and the tab shown (in ~/.config/ZarnLab/zarnlab.conf); the shape, function, range, cycles and slider always start at their defaults. File &gt; Forget settings or zarnlab --reset-settings forgets them.</translation>
    </message>
</context>
<context>
    <name>HorizonView</name>
    <message>
        <source>H = auto</source>
        <translation>H = auto</translation>
    </message>
    <message>
        <source>Kolik kroků dopředu: auto = délka neučené části, nejvýše 100. Síť se z každého řádku neučené části rozběhne na vlastních výstupech, začne ze skutečných hodnot před ním; h = 1 je chyba o krok dopředu</source>
        <translation>How many steps ahead: auto = the length of the unseen part, at most 100. From every row of the unseen part the network runs on its own outputs, starting from the true values before it; h = 1 is the one-step error</translation>
    </message>
    <message>
        <source>Uložit graf...</source>
        <translation>Save chart...</translation>
    </message>
    <message>
        <source>Uložit jako CSV...</source>
        <translation>Save as CSV...</translation>
    </message>
    <message>
        <source>Uložit chybu podle horizontu</source>
        <translation>Save error by horizon</translation>
    </message>
    <message>
        <source>Soubory CSV (*.csv)</source>
        <translation>CSV files (*.csv)</translation>
    </message>
    <message>
        <source>Zrušit</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Ukončí výpočet chyby podle horizontu; znovu se spustí, až se změní síť, data, posuvník nebo H</source>
        <translation>Ends the computation of the error by horizon; it starts again once the network, the data, the slider or H changes</translation>
    </message>
</context>
<context>
    <name>LearningCurveView</name>
    <message>
        <source>Uložit graf...</source>
        <translation>Save chart...</translation>
    </message>
    <message>
        <source>Uložit jako CSV...</source>
        <translation>Save as CSV...</translation>
    </message>
    <message>
        <source>Logaritmická osa chyby</source>
        <translation>Logarithmic error axis</translation>
    </message>
    <message>
        <source>Soubory CSV (*.csv)</source>
        <translation>CSV files (*.csv)</translation>
    </message>
    <message>
        <source>Uložit průběh učení</source>
        <translation>Save learning curve</translation>
    </message>
    <message>
        <source>Všechny soubory (*)</source>
        <translation>All files (*)</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>Příliš mnoho vzorků: tabulka pojme nejvýše %1 vzorků, další byly vynechány.</source>
        <translation>Too many samples: the table holds at most %1 samples; the rest were left out.</translation>
    </message>
    <message>
        <source>Krok X po (%1) nezvětší X od %2 do %3, vzorkování by nikdy neskončilo.</source>
        <translation>The step (%1) does not increase X from %2 to %3; sampling would never end.</translation>
    </message>
    <message>
        <source>Nelze otevřít soubor &apos;%1&apos;.</source>
        <translation>Cannot open the file &apos;%1&apos;.</translation>
    </message>
    <message>
        <source>Chyba při čtení souboru &apos;%1&apos;; tabulka obsahuje jen řádky přečtené před chybou.</source>
        <translation>Error reading the file &apos;%1&apos;; the table holds only the lines read before the error.</translation>
    </message>
    <message>
        <source>Funkce &apos;%1&apos; nedává v řádku %2 (x=%3) konečné číslo (y=%4); tabulka končí před tímto řádkem.</source>
        <translation>The function &apos;%1&apos; gives no finite number in row %2 (x=%3, y=%4); the table ends before this row.</translation>
    </message>
    <message>
        <source>Řádek %1 souboru &apos;%2&apos; neobsahuje konečná čísla (X=%3, Y=%4); tabulka končí před tímto řádkem.</source>
        <translation>Line %1 of the file &apos;%2&apos; holds no finite numbers (X=%3, Y=%4); the table ends before this row.</translation>
    </message>
    <message>
        <source>Název souboru &apos;%1&apos; obsahuje znaky, které nelze zapsat v kódování Windows-1250; přejmenujte soubor.</source>
        <translation>The file name &apos;%1&apos; contains characters that Windows-1250 cannot hold; rename the file.</translation>
    </message>
    <message>
        <source>Nedostatek paměti.</source>
        <translation>Out of memory.</translation>
    </message>
    <message>
        <source>Chyba %1 %2</source>
        <translation>Error %1 %2</translation>
    </message>
    <message>
        <source>Syntax error.</source>
        <translation>Syntax error.</translation>
    </message>
    <message>
        <source>Chyba v zápisu čísla.</source>
        <translation>Error in a number.</translation>
    </message>
    <message>
        <source>Slovo nezačíná písmenem.</source>
        <translation>A word does not start with a letter.</translation>
    </message>
    <message>
        <source>Číslo nezačíná číslicí nebo &apos;.&apos;.</source>
        <translation>A number does not start with a digit or &apos;.&apos;.</translation>
    </message>
    <message>
        <source>Přetečení numerického zásobníku.</source>
        <translation>Number stack overflow.</translation>
    </message>
    <message>
        <source>Přetečení operátorového zásobníku.</source>
        <translation>Operator stack overflow.</translation>
    </message>
    <message>
        <source>Dělení nulou.</source>
        <translation>Division by zero.</translation>
    </message>
    <message>
        <source>Numerická chyba.</source>
        <translation>Numeric error.</translation>
    </message>
    <message>
        <source>Málo otevíracích závorek.</source>
        <translation>Too few opening brackets.</translation>
    </message>
    <message>
        <source>Neznámý identifikátor.</source>
        <translation>Unknown identifier.</translation>
    </message>
    <message>
        <source>Proměnná nenalezena.</source>
        <translation>Variable not found.</translation>
    </message>
    <message>
        <source>Chybí uzavírací závorky.</source>
        <translation>Closing brackets are missing.</translation>
    </message>
    <message>
        <source>Dvojitý operátor.</source>
        <translation>Double operator.</translation>
    </message>
    <message>
        <source>Funkce use# není definovaná.</source>
        <translation>The function use# is not defined.</translation>
    </message>
    <message>
        <source>Příliš mnoho vnoření.</source>
        <translation>Too deeply nested.</translation>
    </message>
    <message>
        <source>Nelze zapsat soubor &apos;%1&apos;: hodnota %2 sítě není konečné číslo; soubor zůstává, jak byl.</source>
        <translation>Cannot write the file &apos;%1&apos;: the network&apos;s value %2 is not a finite number; the file stays as it was.</translation>
    </message>
    <message>
        <source>Nelze načíst soubor &apos;%1&apos;: hodnota %2 není konečné číslo; síť zůstává, jak byla.</source>
        <translation>Cannot load the file &apos;%1&apos;: the value %2 is not a finite number; the network stays as it was.</translation>
    </message>
    <message>
        <source>Nelze načíst soubor &apos;%1&apos;. (%2)</source>
        <translation>Cannot load the file &apos;%1&apos;. (%2)</translation>
    </message>
    <message>
        <source>Nelze načíst soubor &apos;%1&apos;: neobsahuje síť (sekci [NEURON NETWORK] s klíčem Network).</source>
        <translation>Cannot load the file &apos;%1&apos;: it holds no network (a [NEURON NETWORK] section with the key Network).</translation>
    </message>
    <message>
        <source>Nelze načíst soubor &apos;%1&apos;: %2</source>
        <translation>Cannot load the file &apos;%1&apos;: %2</translation>
    </message>
    <message>
        <source>Autoregrese nemá žádný učený vzor: nepředpovídá nic.</source>
        <translation>The autoregression has no learned pattern: it predicts nothing.</translation>
    </message>
    <message>
        <source>Autoregresi nelze spočítat: hodnoty Y norm nejsou konečné.</source>
        <translation>The autoregression cannot be computed: the Y norm values are not finite.</translation>
    </message>
    <message>
        <source>Okno autoregrese má hodnost %1 z %2 (lineárně závislé sloupce, např. konstantní řada): koeficienty jsou základním řešením nejmenších čtverců.</source>
        <translation>The autoregression&apos;s window has rank %1 of %2 (linearly dependent columns, e.g. a constant series): the coefficients are the basic least-squares solution.</translation>
    </message>
    <message>
        <source>Nelze zapsat soubor &apos;%1&apos;.%2</source>
        <translation>Cannot write the file &apos;%1&apos;.%2</translation>
    </message>
    <message>
        <source>Síť %1 je příliš velká: není dost paměti.</source>
        <translation>The network %1 is too large: there is not enough memory.</translation>
    </message>
    <message>
        <source>Síť %1 je příliš velká: %2 neuronů, nejvýše %3.</source>
        <translation>The network %1 is too large: %2 neurons, at most %3.</translation>
    </message>
    <message>
        <source>Síť %1 je příliš velká: %2 vah, nejvýše %3.</source>
        <translation>The network %1 is too large: %2 weights, at most %3.</translation>
    </message>
    <message>
        <source> (konec řádku v hodnotě klíče %1)</source>
        <translation> (a line end in the value of the key %1)</translation>
    </message>
    <message>
        <source> (neplatný název sekce nebo klíče %1)</source>
        <translation> (an invalid name of a section or a key %1)</translation>
    </message>
    <message>
        <source>Graf nelze vykreslit: aplikace nemá grafické rozhraní.</source>
        <translation>The chart cannot be drawn: the application has no graphical interface.</translation>
    </message>
    <message>
        <source>Graf nelze uložit do souboru &apos;%1&apos;: %2</source>
        <translation>The chart cannot be saved to the file &apos;%1&apos;: %2</translation>
    </message>
    <message>
        <source>Obrázek sítě nelze uložit do souboru &apos;%1&apos;: %2</source>
        <translation>The network picture cannot be saved to the file &apos;%1&apos;: %2</translation>
    </message>
    <message>
        <source>%1 řádek</source>
        <translation>%1 line</translation>
    </message>
    <message>
        <source>%1 řádky</source>
        <translation>%1 lines</translation>
    </message>
    <message>
        <source>%1 řádků</source>
        <translation>%1 lines</translation>
    </message>
    <message>
        <source>Řádek %1 souboru %2: %3 &apos;%4&apos; není číslo, čteno jako 0 (%5)</source>
        <translation>Line %1 of the file %2: %3 &apos;%4&apos; is not a number, read as 0 (%5)</translation>
    </message>
    <message>
        <source>Řádek %1 souboru %2: chybí Y, čteno jako 0 (%3)</source>
        <translation>Line %1 of the file %2: Y is missing, read as 0 (%3)</translation>
    </message>
    <message>
        <source>Soubor %1 je v kódování UTF-16; uložte jej jako UTF-8 nebo Windows-1250. Nic se nenačetlo.</source>
        <translation>The file %1 is encoded in UTF-16; save it as UTF-8 or Windows-1250. Nothing was read.</translation>
    </message>
    <message>
        <source>Řádek %1 souboru %2, sloupec %3: prázdná buňka. Nic se nenačetlo.</source>
        <translation>Line %1 of the file %2, column %3: an empty cell. Nothing was read.</translation>
    </message>
    <message>
        <source>Řádek %1 souboru %2, sloupec %3: &apos;%4&apos; není konečné číslo. Nic se nenačetlo.</source>
        <translation>Line %1 of the file %2, column %3: &apos;%4&apos; is not a finite number. Nothing was read.</translation>
    </message>
    <message>
        <source>Řádek %1 souboru %2 nemá sloupec %3. Nic se nenačetlo.</source>
        <translation>Line %1 of the file %2 has no column %3. Nothing was read.</translation>
    </message>
    <message>
        <source>Řádek %1 souboru %2, sloupec %3: %4. Nic se nenačetlo.</source>
        <translation>Line %1 of the file %2, column %3: %4. Nothing was read.</translation>
    </message>
    <message>
        <source>uvozovka uvnitř buňky, která uvozovkou nezačíná</source>
        <translation>a quote inside a cell that does not begin with one</translation>
    </message>
    <message>
        <source>za uzavírací uvozovkou pokračuje buňka</source>
        <translation>the cell goes on after its closing quote</translation>
    </message>
    <message>
        <source>uvozovka otevřená do konce souboru</source>
        <translation>a quote left open to the end of the file</translation>
    </message>
    <message>
        <source>Za názvem souboru %1 mají být dva sloupce, X a Y, oddělené čárkou (názvy ze záhlaví nebo čísla od 1), ne &apos;%2&apos;. Nic se nenačetlo.</source>
        <translation>After the file name %1 there should be two columns, X and Y, separated by a comma (names from the header or numbers from 1), not &apos;%2&apos;. Nothing was read.</translation>
    </message>
    <message>
        <source>Soubor %1 nemá sloupec &apos;%2&apos;. Nic se nenačetlo.</source>
        <translation>The file %1 has no column &apos;%2&apos;. Nothing was read.</translation>
    </message>
    <message>
        <source>Soubor %1 nemá záhlaví, sloupec &apos;%2&apos; v něm nelze najít podle názvu. Nic se nenačetlo.</source>
        <translation>The file %1 has no header; the column &apos;%2&apos; cannot be found in it by name. Nothing was read.</translation>
    </message>
    <message>
        <source>Tvar &apos;%1&apos; se čte jako %2</source>
        <translation>The shape &apos;%1&apos; is read as %2</translation>
    </message>
    <message>
        <source>Tvar &apos;%1&apos; nedává žádnou vrstvu: síť nemá žádné neurony.</source>
        <translation>The shape &apos;%1&apos; gives no layer: the network has no neurons.</translation>
    </message>
    <message>
        <source>Síť %1 v souboru &apos;%2&apos; nemá tvar prvního člena souboru sítí (%3).</source>
        <translation>The network %1 in the file &apos;%2&apos; does not have the shape of the ensemble&apos;s first member (%3).</translation>
    </message>
</context>
<context>
    <name>NetworkView</name>
    <message>
        <source>Který učený vzor (okno vstupů) určuje výstupy neuronů, jimiž jsou vybarveny; na začátku poslední učený</source>
        <translation>Which learned pattern (window of inputs) gives the neurons&apos; outputs that shade them; the last learned one at first</translation>
    </message>
    <message>
        <source>Vzor obrázku sítě</source>
        <translation>Pattern of the network picture</translation>
    </message>
    <message>
        <source>Vzor %1 z %2</source>
        <translation>Pattern %1 of %2</translation>
    </message>
    <message>
        <source>Žádný učený vzor</source>
        <translation>No learned pattern</translation>
    </message>
    <message>
        <source>Uložit obrázek sítě...</source>
        <translation>Save network picture...</translation>
    </message>
</context>
<context>
    <name>TrainingSettingsControls</name>
    <message>
        <source>Rychlost učení</source>
        <translation>Learning rate</translation>
    </message>
    <message>
        <source>Moment</source>
        <translation>Momentum</translation>
    </message>
    <message>
        <source>Útlum vah</source>
        <translation>Weight decay</translation>
    </message>
    <message>
        <source>Rychlost učení R: o kolik každý krok posune váhy proti chybě (změna je R · delta · vstup). Větší učí rychleji, ale může kmitat. Číslo větší než 0, výchozí 0.1</source>
        <translation>Learning rate R: how far each step moves the weights against the error (the change is R · delta · input). Larger learns faster but may oscillate. A number above 0, default 0.1</translation>
    </message>
    <message>
        <source>Moment M: jaký díl minulé změny váhy přidá každý krok k nové, takže učení jde plynuleji. Číslo od 0 do méně než 1, výchozí 0.5</source>
        <translation>Momentum M: the share of a weight&apos;s last change that each step adds to the new one, so that learning runs more smoothly. A number from 0 to below 1, default 0.5</translation>
    </message>
    <message>
        <source>Útlum vah D: každý krok ubere z každé váhy w ještě R · D · w (prahy ne), takže váhy zůstávají malé a síť se méně přeučuje. Číslo 0 nebo větší, výchozí 0 (bez útlumu)</source>
        <translation>Weight decay D: each step also takes R · D · w from every weight w (not from the biases), so that the weights stay small and the network overfits less. A number 0 or above, default 0 (no decay)</translation>
    </message>
    <message>
        <source>číslo větší než 0</source>
        <translation>a number above 0</translation>
    </message>
    <message>
        <source>číslo od 0 do méně než 1</source>
        <translation>a number from 0 to below 1</translation>
    </message>
    <message>
        <source>číslo 0 nebo větší</source>
        <translation>a number 0 or above</translation>
    </message>
    <message>
        <source>Pole „%1“ potřebuje %2 (s desetinnou tečkou nebo čárkou), ne „%3“. Učení nezačalo.</source>
        <translation>The box “%1” needs %2 (with a decimal point or comma), not “%3”. Training did not start.</translation>
    </message>
</context>
<context>
    <name>WindowWiring</name>
    <message>
        <source>Soubor &apos;%1&apos; nelze otevřít: takový soubor není.</source>
        <translation>The file &apos;%1&apos; cannot be opened: there is no such file.</translation>
    </message>
    <message>
        <source>Soubor &apos;%1&apos; nelze otevřít: takový soubor už není. Ze seznamu posledních souborů byl vyřazen.</source>
        <translation>The file &apos;%1&apos; cannot be opened: it no longer exists. It has been removed from the recent files.</translation>
    </message>
    <message>
        <source>Nastavení nelze zapomenout: soubor &apos;%1&apos; nelze odstranit: %2</source>
        <translation>The settings cannot be forgotten: the file &apos;%1&apos; cannot be removed: %2</translation>
    </message>
</context>
</TS>
