// The network file: the keys a save writes, what a load makes of good, old and damaged files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/network.h"
#include "tests/support/process.h"
#include "text/cp1250.h"
#include "text/error.h"
#include "text/random.h"
#include "text/text.h"

namespace fs = std::filesystem;

namespace {

// Saves networks to a sectioned key=value file and loads such files, checking both the bytes left
// on disk and the numbers that end up in the layers. The usual path is to build a network from a
// shape text such as "2-1", save it, look at the raw file, then load it into a second network and
// compare. Hand-written files take the place of the save where old, damaged or foreign content is
// wanted. Refusals are expected as ZarnError, and the tests then check that the old file, or the
// network in memory, is as it was before the call. The files a test writes go into the fixture's
// own temporary directory, so tests share none of them.
class NetworkFileTest : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return (dir / name).string(); }
    static void Write(const std::string& path, const std::string& bytes) {
        zarn_test::WriteAll(path, bytes);
    }
    static std::string Read(const std::string& path) { return zarn_test::ReadAll(path); }
    // The keys of the file's lines, in order (section headers left out).
    static std::vector<std::string> Keys(const std::string& content) {
        std::vector<std::string> keys;
        std::istringstream in(content);
        for (std::string line; std::getline(in, line);) {
            // The key ends at the first '='. A value may hold more of them: "Name=title;y=sin(x)"
            // gives the key "Name". Lines without '=', such as section headers, are dropped, and
            // so are the sections themselves: keys of all sections come out in one list.
            size_t eq = line.find('=');
            if (eq != std::string::npos) keys.push_back(line.substr(0, eq));
        }
        return keys;
    }

    // Must stay declared before dir: members are initialised in the order of declaration, and dir
    // takes its path from temp.
    zarn_test::TempDir temp{"zarn_net"};
    fs::path dir = temp.Path();
};

// Serves as the text under Name. It holds '=' and ';', so it comes back whole only if a load
// splits the line at the first '=' and does not take ';' for the start of a comment.
const char* const Parameters = "ZarnKit - test environment;y=sin(x);0;12.6;0.1;50";

TEST_F(NetworkFileTest, A471NetworkWritesItsFortyOneKeysInOrder) {
    ZARN_NETWORK net;
    net.Build("4-7-1");
    std::string path = Path("net.ini");
    net.SaveToFile(path, Parameters, "");

    std::vector<std::string> expected = {"Name", "Type", "Network"};
    for (const char* key : {"Neuron0-0", "Neuron0-1", "Neuron0-2", "Neuron0-3"})
        for (const char* suffix : {"", "_Weight", "_DeltaWeight"})
            expected.push_back(std::string(key) + suffix);
    // A bias key follows the neurons of a layer that feeds another one. The output layer has none,
    // so the list ends with the keys of Neuron2-0.
    expected.push_back("NeuronBias0");
    for (const char* key : {"Neuron1-0", "Neuron1-1", "Neuron1-2", "Neuron1-3", "Neuron1-4",
                            "Neuron1-5", "Neuron1-6"})
        for (const char* suffix : {"", "_Weight", "_DeltaWeight"})
            expected.push_back(std::string(key) + suffix);
    expected.push_back("NeuronBias1");
    for (const char* suffix : {"", "_Weight", "_DeltaWeight"})
        expected.push_back(std::string("Neuron2-0") + suffix);
    // Guards the hand-made list itself before it is held against the file: 3 head keys, 4*3 for
    // the input neurons, 1 bias key, 7*3 for the hidden ones, 1 bias key and 3 for the output,
    // 3+12+1+21+1+3 = 41.
    ASSERT_EQ(expected.size(), 41u);

    std::string content = Read(path);
    // A reverse search limited to position 0 finds the text only at the very start, so this means
    // "the file begins with".
    EXPECT_EQ(content.rfind("[NEURON NETWORK]\r\n", 0), 0u);
    EXPECT_EQ(Keys(content), expected);
    EXPECT_NE(content.find("\r\nNetwork=4-7-1\r\n"), std::string::npos);
    // Input neurons have the word Input where the others have their list of weights. The line
    // breaks on both sides pin the whole line, not just a part of one.
    EXPECT_NE(content.find("\r\nNeuron0-3_Weight=Input\r\n"), std::string::npos);
    EXPECT_NE(content.find("\r\nNeuronBias1=-1\r\n"), std::string::npos);
}

TEST_F(NetworkFileTest, The21ExampleIsWrittenByteForByteAndReadsBack) {
    ZARN_NETWORK net;
    net.Build("2-1");
    ZARN_NEURON& out = net.layers[1].neurons[0];
    out.weights[0] = 0.25;
    out.weights[1] = -0.5;
    out.bias = 0.1;
    out.deltaWeights[0] = 0.0012;
    out.deltaWeights[1] = -0.0003;
    out.deltaBias = -0.0015;
    ZARN_DATA inputs(2), outputs(1);
    inputs.Set(0, 0.5);
    inputs.Set(1, 0.25);
    // The pass sets the neuron outputs that the save writes. The weighted inputs cancel, 0.25*0.5
    // - 0.5*0.25 = 0, so only the bias is left. The output 0.4750208125 expected below is the
    // logistic function at -0.1: the bias counts with a minus sign, in line with the -1 under the
    // NeuronBias keys.
    net.Forward(inputs, outputs);

    std::string path = Path("example.ini");
    net.SaveToFile(path, Parameters, "");
    EXPECT_EQ(Read(path), Read(ZARN_TEST_DATA_DIR "/ini_example_2_1.ini"));

    ZARN_NETWORK loaded;
    // Loads the stored example, not the copy just saved, so the load is checked against a file
    // that this run did not write.
    ZARN_FILE_TEXTS texts = loaded.LoadFromFile(ZARN_TEST_DATA_DIR "/ini_example_2_1.ini");
    EXPECT_EQ(texts.name, Parameters);
    EXPECT_EQ(texts.type, "");
    EXPECT_EQ(texts.network, "2-1");
    ASSERT_EQ(loaded.layerCount, 2);
    EXPECT_EQ(loaded.synapseCount, 2);
    EXPECT_EQ(loaded.trainingSteps, 0.0);
    EXPECT_EQ(loaded.layers[0].neurons[0].output, 0.5);
    EXPECT_EQ(loaded.layers[0].neurons[1].output, 0.25);
    for (int n = 0; n < 2; ++n) {
        // The weight line of an input neuron holds a word, not a number. Read as an ordinary list
        // item it would give 0, as the damaged lists further down show, so the 1.0 proves that
        // input neurons are treated apart.
        EXPECT_EQ(loaded.layers[0].neurons[n].weights[0], 1.0);
        EXPECT_EQ(loaded.layers[0].neurons[n].deltaWeights[0], 0.0);
    }
    const ZARN_NEURON& o = loaded.layers[1].neurons[0];
    EXPECT_EQ(o.output, 0.4750208125);
    EXPECT_EQ(o.weights[0], 0.25);
    EXPECT_EQ(o.weights[1], -0.5);
    EXPECT_EQ(o.bias, 0.1);
    EXPECT_EQ(o.deltaWeights[0], 0.0012);
    EXPECT_EQ(o.deltaWeights[1], -0.0003);
    EXPECT_EQ(o.deltaBias, -0.0015);
}

TEST_F(NetworkFileTest, RoundTripKeepsTenDigitsAndTheTextsAsGiven) {
    // The parameter text is quoted by the workbench; the file takes whatever it is given.
    const std::string name = "title;\"a=1;y=a*x\";\xE8\xA4;;x";
    ZARN_NETWORK net;
    net.Build("3-5-2");
    // Starts at layer 1, since the input layer stores a word in place of weights and has nothing
    // to round.
    for (int l = 1; l < 3; ++l)
        for (int n = 0; n < net.layers[l].neuronCount; ++n) {
            ZARN_NEURON& neuron = net.layers[l].neurons[n];
            for (int k = 0; k < neuron.inputCount; ++k) {
                // A third has no finite decimal form, so the file has to round it.
                neuron.weights[k] += 1.0 / 3.0;
                neuron.deltaWeights[k] = -1e-7 * (k + 1) / 7.0;
            }
            neuron.bias = 12345.678901234;
            neuron.deltaBias = 2.0 / 3.0;
            // For n = 1 this is 0.100000000001, twelve digits; a text of ten digits keeps 0.1, so
            // the tail must be gone after the load.
            neuron.output = 0.1 * n + 1e-12;
        }
    std::string path = Path("round.ini");
    net.SaveToFile(path, name, "kind");

    ZARN_NETWORK loaded;
    ZARN_FILE_TEXTS texts = loaded.LoadFromFile(path);
    EXPECT_EQ(texts.name, name);
    EXPECT_EQ(texts.type, "kind");
    EXPECT_EQ(texts.network, "3-5-2");
    ASSERT_EQ(loaded.layerCount, 3);
    // What a loaded number must equal: the original sent through the same formatting and parsing.
    // Comparing with the original itself would fail for values such as 2/3, whose digits are cut
    // in the file.
    auto tenDigits = [](double v) { return ParseNumber(FormatNumber(v)); };
    for (int l = 1; l < 3; ++l)
        for (int n = 0; n < net.layers[l].neuronCount; ++n) {
            const ZARN_NEURON& a = net.layers[l].neurons[n];
            const ZARN_NEURON& b = loaded.layers[l].neurons[n];
            // Stops the test here if the counts differ, since the loop below indexes both neurons
            // by the count of one.
            ASSERT_EQ(a.inputCount, b.inputCount);
            for (int k = 0; k < a.inputCount; ++k) {
                EXPECT_EQ(b.weights[k], tenDigits(a.weights[k]));
                EXPECT_EQ(b.deltaWeights[k], tenDigits(a.deltaWeights[k]));
            }
            EXPECT_EQ(b.bias, tenDigits(a.bias));
            EXPECT_EQ(b.deltaBias, tenDigits(a.deltaBias));
            EXPECT_EQ(b.output, tenDigits(a.output));
        }
}

// A smaller network saved over a larger one: the neuron keys of the larger one are garbage that
// no load reads (the shape decides), and a save removes them; every other key and section,
// ours or not, stays as it was, and the keys of the smaller network keep their places.
TEST_F(NetworkFileTest, SmallerNetworkOverALargerOneRemovesTheOldNeuronKeysAndKeepsTheRest) {
    std::string path = Path("over.ini");
    ZARN_NETWORK big;
    big.Build("4-7-1");
    big.SaveToFile(path, "big", "");
    std::string content = Read(path);
    // Keys that are not neuron keys of any shape, in the section and beside it.
    const std::string foreign = "Comment=keep me\r\nNeuron1-0_Note=keep\r\nneuronbias=keep\r\n";
    // Goes in front of the first neuron key, in the middle of the section. The names come close to
    // real neuron keys on purpose: one has a suffix that no save writes, the other lacks the layer
    // number.
    content.insert(content.find("Neuron0-0="), foreign);
    // This name has the form of a neuron key and fits neither shape, yet it must survive: the
    // removal is confined to the network's own section.
    content += "[Other]\r\nNeuron5-5=keep\r\n";
    // The temporary stream is closed at the end of this statement, so the bytes are on file before
    // the save below opens it. Binary mode keeps the line ends as they are.
    std::ofstream(path, std::ios::binary) << content;

    ZARN_NETWORK small;
    small.Build("2-1");
    // 0.375 is 3/8, exact in binary and short in decimal, so it can be compared with == after the
    // trip through the file.
    small.layers[1].neurons[0].weights[1] = 0.375;
    small.SaveToFile(path, "small", "");

    const std::vector<std::string> keys = Keys(Read(path));
    // Of the 41 keys, the 2-1 shape drops 28: two input neurons (6), six hidden ones (18),
    // NeuronBias1 and the three of Neuron2-0. With the 4 foreign keys added, 41 + 4 - 28 = 17
    // remain.
    const std::vector<std::string> expected = {
        "Name", "Type", "Network", "Comment", "Neuron1-0_Note", "neuronbias",
        "Neuron0-0", "Neuron0-0_Weight", "Neuron0-0_DeltaWeight",
        "Neuron0-1", "Neuron0-1_Weight", "Neuron0-1_DeltaWeight", "NeuronBias0",
        "Neuron1-0", "Neuron1-0_Weight", "Neuron1-0_DeltaWeight", "Neuron5-5"};
    EXPECT_EQ(keys, expected);
    EXPECT_NE(Read(path).find("\r\n[Other]\r\nNeuron5-5=keep\r\n"), std::string::npos);

    ZARN_NETWORK loaded;
    ZARN_FILE_TEXTS texts = loaded.LoadFromFile(path);
    EXPECT_EQ(texts.name, "small");
    EXPECT_EQ(texts.network, "2-1");
    ASSERT_EQ(loaded.layerCount, 2);
    EXPECT_EQ(loaded.layers[1].neurons[0].weights[1], 0.375);

    // Saved again as it is: not a byte changes.
    const std::string once = Read(path);
    // Name and type must be those of the previous save, otherwise their lines would rightly
    // change.
    loaded.SaveToFile(path, "small", "");
    EXPECT_EQ(Read(path), once);
}

TEST_F(NetworkFileTest, TheShapeIsStoredFromTheLayersAndAnInputlessNeuronsBiasReadsBack) {
    ZARN_NETWORK net;
    // A layer text that is not a number gives a layer with no neurons. The file then gets 4-0-1,
    // taken from the layers, not the text handed to Build.
    net.Build("4-x-1");
    net.layers[2].neurons[0].bias = 0.5;
    std::string path = Path("zero.ini");
    net.SaveToFile(path, "p", "");
    std::string content = Read(path);
    EXPECT_NE(content.find("\r\nNetwork=4-0-1\r\n"), std::string::npos);
    // The output neuron has no inputs, so its list of weights is empty; the comma still stands
    // before the bias, which is the last item of the line.
    EXPECT_NE(content.find("\r\nNeuron2-0_Weight=,0.5\r\n"), std::string::npos);
    EXPECT_NE(content.find("\r\nNeuron2-0_DeltaWeight=,0\r\n"), std::string::npos);

    ZARN_NETWORK loaded;
    loaded.LoadFromFile(path);
    ASSERT_EQ(loaded.layerCount, 3);
    EXPECT_EQ(loaded.layers[1].neuronCount, 0);
    // The "," that stands for the missing weights is passed over: the bias is the one saved.
    EXPECT_EQ(loaded.layers[2].neurons[0].bias, 0.5);
    EXPECT_EQ(loaded.layers[2].neurons[0].deltaBias, 0.0);
}

// One form of the weight line of Neuron1-0 in a 2-1 network, with the three slots a load fills
// from it in this order: two weights, then the bias.
struct ListCase {
    const char* what;
    const char* line;  // the neuron's _Weight line, or nullptr for none
    // Expected weight 0, weight 1, bias; NAN: the value from the build.
    double expected[3];
};

TEST_F(NetworkFileTest, DamagedAndShortListsFillTheSlotsByTheRules) {
    // NAN can serve as a marker because a load refuses values that are not finite, so it is never
    // a real expected result. It equals nothing, itself included, hence the isnan test in the
    // comparison below.
    const double keep = NAN;
    // Note the difference between "0.5" and "0.5,". Without the comma the list ends after one item
    // and the other slots keep what the build drew; with it an empty item follows, and the
    // remaining slots become 0. A missing line counts as an empty value, not as a short list.
    const ListCase cases[] = {
        {"full list", "Neuron1-0_Weight=0.5,0.25,0.125", {0.5, 0.25, 0.125}},
        {"missing entirely: every slot 0", nullptr, {0, 0, 0}},
        {"empty value: every slot 0", "Neuron1-0_Weight=", {0, 0, 0}},
        {"one item: the rest keep the build values", "Neuron1-0_Weight=0.5", {0.5, keep, keep}},
        {"trailing comma zeroes the rest", "Neuron1-0_Weight=0.5,", {0.5, 0, 0}},
        {"not numbers read as 0", "Neuron1-0_Weight=a,b,c", {0, 0, 0}},
        {"empty items read as 0", "Neuron1-0_Weight=0.5,,0.7", {0.5, 0, 0.7}},
        {"items beyond the slots are ignored", "Neuron1-0_Weight=1,2,3,4,5", {1, 2, 3}},
        {"blanks around items and the value", "neuron1-0_WEIGHT =  1 , 2 ,3  ", {1, 2, 3}},
        {"a number with trailing text", "Neuron1-0_Weight=1.5x,2e1,-3", {1.5, 20, -3}},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The section name in lower case and bare \n line ends are accepted too; names are matched
        // without regard to case.
        std::string content = "[neuron network]\nNetwork=2-1\n";
        if (c.line) content += std::string(c.line) + "\n";
        content += "Neuron1-0_DeltaWeight=0.01\n";
        std::string path = Path("list.ini");
        Write(path, content);

        // The same seed gives the load the same build values as a reference build.
        SetRandomSeed(99);
        ZARN_NETWORK reference;
        reference.Build("2-1");
        SetRandomSeed(99);
        ZARN_NETWORK net;
        net.LoadFromFile(path);
        ASSERT_EQ(net.layerCount, 2);
        const ZARN_NEURON& ref = reference.layers[1].neurons[0];
        const ZARN_NEURON& got = net.layers[1].neurons[0];
        const double actual[3] = {got.weights[0], got.weights[1], got.bias};
        const double built[3] = {ref.weights[0], ref.weights[1], ref.bias};
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(actual[i], std::isnan(c.expected[i]) ? built[i] : c.expected[i]) << i;
        // A short delta list keeps the build's zero changes.
        EXPECT_EQ(got.deltaWeights[0], 0.01);
        EXPECT_EQ(got.deltaWeights[1], 0.0);
        EXPECT_EQ(got.deltaBias, 0.0);
        // Both builds drew the same random values: the reference is a fair witness.
        EXPECT_NE(ref.weights[0], 0.0);
    }
}

// What holds no network, cannot be read, or holds a value that is not finite is refused with a
// message that names the file; the current network stays as it was, not emptied or rebuilt.
TEST_F(NetworkFileTest, AFileWithoutANetworkIsRefusedAndTheNetworkStays) {
    Write(Path("other.ini"), "[OTHER]\nNetwork=4-7-1\nName=x\n");
    Write(Path("nokey.ini"), "[NEURON NETWORK]\nName=x\n");
    Write(Path("empty.ini"), "");
    Write(Path("data.ini"), "1\t2\n2\t4\n");
    // One byte-order mark is skipped at the start; the second stays in front of the bracket, so
    // the line is no longer the section header.
    Write(Path("bomtwice.ini"), "\xEF\xBB\xBF\xEF\xBB\xBF[NEURON NETWORK]\nNetwork=2-1\n");
    fs::create_directory(dir / "folder.ini");
    Write(Path("inf.ini"), "[NEURON NETWORK]\nNetwork=2-1\nNeuron1-0_Weight=0.5,-INF,0.1\n");
    Write(Path("nan.ini"), "[NEURON NETWORK]\nNetwork=2-1\nNeuron1-0_DeltaWeight=0,0,nan\n");
    // The largest double is about 1.8e308, so 1e309 has no finite value and is refused like a
    // written INF.
    Write(Path("huge.ini"), "[NEURON NETWORK]\nNetwork=2-1\nNeuron1-0_Weight=1e309,0,0\n");
    Write(Path("out.ini"), "[NEURON NETWORK]\nNetwork=2-1\nNeuron0-1=+NAN\n");
    // Two layers of 100000 neurons need 10^10 weights between them, 80 GB for the weights alone at
    // 8 bytes each. It is tried apart from the cases below, as only the type of the error is
    // checked.
    Write(Path("big.ini"), "[NEURON NETWORK]\nNetwork=100000-100000-1\n");
    const std::pair<std::string, std::string> cases[] = {
        {"none.ini", ". (No such file or directory)"},
        {"folder.ini", ". (Is a directory)"},
        {"other.ini", Win1250(": neobsahuje síť (sekci [NEURON NETWORK] s klíčem Network).")},
        {"nokey.ini", Win1250(": neobsahuje síť")},
        {"empty.ini", Win1250(": neobsahuje síť")},
        {"data.ini", Win1250(": neobsahuje síť")},
        {"bomtwice.ini", Win1250(": neobsahuje síť")},
        {"inf.ini", Win1250(": hodnota Neuron1-0_Weight není konečné číslo; síť zůstává, jak byla.")},
        {"nan.ini", Win1250(": hodnota Neuron1-0_DeltaWeight není konečné číslo")},
        {"huge.ini", Win1250(": hodnota Neuron1-0_Weight není konečné číslo")},
        {"out.ini", Win1250(": hodnota Neuron0-1 není konečné číslo")},
    };
    ZARN_NETWORK net;
    net.Build("4-7-1");
    // Marks this very network: a rebuild to the same shape would keep the counts but draw new
    // random weights.
    net.layers[1].neurons[0].weights[0] = 0.375;
    for (const auto& [name, reason] : cases) {
        SCOPED_TRACE(name);
        try {
            net.LoadFromFile(Path(name));
            // Reached only when the load did not throw. It records the failure without leaving the
            // test, so the checks of the network below still run.
            ADD_FAILURE() << "loaded";
        } catch (const ZarnError& e) {
            const std::string expected = Win1250("Nelze načíst soubor '") + Path(name) + "'" + reason;
            // Compares only the first part of the message, as long as the expected text, because
            // most cases give just the beginning of the reason.
            EXPECT_EQ(std::string(e.what()).substr(0, expected.size()), expected);
        }
        ASSERT_EQ(net.layerCount, 3);
        // 4*7 + 7*1 = 35 connections; the bias is not counted.
        EXPECT_EQ(net.synapseCount, 35);
        EXPECT_EQ(net.shape, "4-7-1");
        EXPECT_EQ(net.layers[1].neurons[0].weights[0], 0.375);
    }
    // A shape too large to build is refused by the build, and the old network stays too.
    EXPECT_THROW(net.LoadFromFile(Path("big.ini")), ZarnError);
    EXPECT_EQ(net.synapseCount, 35);
    EXPECT_EQ(net.layers[1].neurons[0].weights[0], 0.375);
}

// Editors write a UTF-8 byte-order mark; it is not part of the section line, and a save into the
// file keeps it.
TEST_F(NetworkFileTest, AByteOrderMarkAtTheStartIsSkippedAndKept) {
    Write(Path("bom.ini"), "\xEF\xBB\xBF[NEURON NETWORK]\r\nName=p\r\nNetwork=2-1\r\n"
                           "Neuron1-0_Weight=0.5,0.25,0.125\r\n");
    ZARN_NETWORK net;
    ZARN_FILE_TEXTS texts = net.LoadFromFile(Path("bom.ini"));
    EXPECT_EQ(texts.name, "p");
    ASSERT_EQ(net.layerCount, 2);
    EXPECT_EQ(net.layers[1].neurons[0].bias, 0.125);
    net.SaveToFile(Path("bom.ini"), "q", "");
    const std::string saved = Read(Path("bom.ini"));
    EXPECT_EQ(saved.rfind("\xEF\xBB\xBF[NEURON NETWORK]\r\nName=q\r\n", 0), 0u) << saved;
    // The mark takes 3 bytes, so the header starts at 3 and a search from 10 passes it by. A hit
    // would mean that the save did not recognise its section behind the mark and added a second
    // one.
    EXPECT_EQ(saved.find("[NEURON NETWORK]", 10), std::string::npos);
}

// A network that holds a value that is not finite would be written as "+NAN" or "+INF", which
// no load can take back: the save is refused before the file is touched.
TEST_F(NetworkFileTest, ANetworkWithAValueThatIsNotFiniteIsNotSaved) {
    const std::string path = Path("kept.ini");
    ZARN_NETWORK net;
    net.Build("2-3-1");
    net.SaveToFile(path, "first", "");
    const std::string before = Read(path);
    struct Case {
        const char* key;
        std::function<void(ZARN_NETWORK&)> spoil;
    };
    // Covers the four kinds of stored numbers and the key each is reported under: a bias belongs
    // to the _Weight line, a bias change to _DeltaWeight, and the output to the key without a
    // suffix.
    const Case cases[] = {
        {"Neuron1-2_Weight", [](ZARN_NETWORK& n) { n.layers[1].neurons[2].weights[1] = INFINITY; }},
        {"Neuron2-0_Weight", [](ZARN_NETWORK& n) { n.layers[2].neurons[0].bias = NAN; }},
        {"Neuron1-0_DeltaWeight",
         [](ZARN_NETWORK& n) { n.layers[1].neurons[0].deltaBias = -INFINITY; }},
        {"Neuron2-0", [](ZARN_NETWORK& n) { n.layers[2].neurons[0].output = NAN; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // A fresh network for each case, so that the damage of an earlier one cannot be the value
        // the message names.
        ZARN_NETWORK spoilt;
        spoilt.Build("2-3-1");
        c.spoil(spoilt);
        try {
            spoilt.SaveToFile(path, "second", "");
            ADD_FAILURE() << "saved";
        } catch (const ZarnError& e) {
            EXPECT_EQ(std::string(e.what()), Win1250("Nelze zapsat soubor '") + path +
                                                 Win1250("': hodnota ") + c.key +
                                                 Win1250(" sítě není konečné číslo; soubor "
                                                         "zůstává, jak byl."));
        }
        EXPECT_EQ(Read(path), before);
    }
}

TEST_F(NetworkFileTest, WeightListsLongerThan2047CharactersLoadWhole) {
    ZARN_NETWORK net;
    net.Build("1-300-1");
    ZARN_NEURON& out = net.layers[2].neurons[0];
    // The step of 1e-9 shows within ten digits, so neighbouring weights stay different in the
    // file. An item takes about 14 characters with its comma, which makes some 4200 for the 300 of
    // them.
    for (int k = 0; k < out.inputCount; ++k) out.weights[k] = -0.1234567891 - k * 1e-9;
    out.bias = 0.75;
    std::string path = Path("wide.ini");
    net.SaveToFile(path, "p", "");
    std::string content = Read(path);
    size_t at = content.find("Neuron2-0_Weight=");
    ASSERT_NE(at, std::string::npos);
    // Measures the line from its key to the line end, to make sure that the file really holds a
    // list well past 2047 characters before the load is judged.
    ASSERT_GT(content.find('\r', at) - at, 3000u);

    ZARN_NETWORK loaded;
    loaded.LoadFromFile(path);
    const ZARN_NEURON& back = loaded.layers[2].neurons[0];
    ASSERT_EQ(back.inputCount, 300);
    for (int k = 0; k < 300; ++k)
        ASSERT_EQ(back.weights[k], ParseNumber(FormatNumber(out.weights[k]))) << k;
    // The last two weights differ, so the end of the list was read item by item. The bias checked
    // next is the very last item of the line.
    EXPECT_NE(back.weights[299], back.weights[298]);
    EXPECT_EQ(back.bias, 0.75);
}

TEST_F(NetworkFileTest, RefusedSaveLeavesTheOldFileWhole) {
    std::string path = Path("ro.ini");
    ZARN_NETWORK net;
    net.Build("2-1");
    net.SaveToFile(path, "first", "");
    const std::string before = Read(path);
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);

    // Another shape, so that even a partly written second save would change the bytes compared
    // below.
    net.Build("4-7-1");
    EXPECT_THROW(net.SaveToFile(path, "second", ""), ZarnError);
    EXPECT_EQ(Read(path), before);
    // The directory holds the old file and nothing else: a refused save leaves no helper file
    // behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 1);
}

} // namespace
