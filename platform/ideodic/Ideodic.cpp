// The exported entry points of the dictionary library and its dialogs (Qt widgets: the library
// runs in the program's process and its Qt application).
#include "platform/ideodic/Ideodic.h"

#include <algorithm>
#include <string>

#include <QApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QVBoxLayout>

#include "platform/base/CodePage.h"
#include "platform/ideodic/HanjaDictionary.h"
#include "platform/ideodic/PhraseDictionary.h"

// C linkage keeps the plain name that callers bind by, and default visibility keeps the symbol
// exported even when the library is built with hidden symbols.
#define IDEODIC_EXPORT extern "C" __attribute__((visibility("default")))

using ideodic::HanjaDictionary;
using ideodic::PhraseDictionary;

namespace {
// Copies up to the terminating zero or to limit units, whichever comes first, so a buffer without
// a terminator is not read past the limit. A null pointer gives an empty string.
std::u16string Terminated(const char16_t* text, size_t limit = 64)
{
    std::u16string out;
    for (size_t i = 0; text && i < limit && text[i]; ++i)
        out.push_back(text[i]);
    return out;
}

// A word given as code page 949 pairs, one per code unit, back to UTF-16.
std::u16string FromCp949Pairs(const std::u16string& pairs)
{
    // Splits each unit into its bytes, lead byte first: 0xB0A1 becomes B0 A1, which code page 949
    // reads as 가. A unit up to 0xFF is a single-byte character and adds one byte, so ASCII passes
    // through without a stray zero before it.
    std::string bytes;
    for (char16_t p : pairs) {
        if (p > 0xFF)
            bytes.push_back(static_cast<char>(p >> 8));
        bytes.push_back(static_cast<char>(p & 0xFF));
    }
    return Cp949ToUtf16(bytes);
}

QString Q(const std::u16string& s) { return QString::fromStdU16String(s); }

// The reading of a Hanja word, character by character.
std::u16string ReadingOf(const std::u16string& hanja)
{
    std::u16string out;
    for (char16_t c : hanja) {
        const char16_t r = HanjaDictionary::Instance().Reading(c);
        // A character without a known reading stands for itself, so the result has the same length
        // as the input and mixed text keeps its other characters.
        out.push_back(r ? r : c);
    }
    return out;
}

// The window the library's dialogs belong to: the program's active window, over which they
// show (the entry points name no owner; without one a dialog went to the screen's middle,
// past the edge of the program's window).
QWidget* ProgramWindow() { return QApplication::activeWindow(); }

// The OK and Cancel buttons at the dialog's foot, named as the program's own dialogs name them.
void AddOkCancel(QDialog& dialog, QVBoxLayout* layout)
{
    // The layout stacks widgets in the order they are added, so callers call this after adding
    // their own fields. The box is a child of the dialog and is destroyed with it.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QString::fromUtf8("확인"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8("취소"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
}

// Writes at most width - 1 units and then the zero, so the text is cut rather than the buffer
// overrun: width 9 takes 8 units. The width must be at least 1, since width - 1 is unsigned and
// would wrap at 0; callers pass a constant or check the size first.
void CopyOut(const std::u16string& text, char16_t* out, size_t width)
{
    const size_t n = std::min(text.size(), width - 1);
    std::copy(text.begin(), text.begin() + static_cast<ptrdiff_t>(n), out);
    out[n] = 0;
}
}  // namespace

// A negative code turns into a very large unsigned value in the cast, lies outside the range and
// answers 0. The same holds for the two tests below.
IDEODIC_EXPORT int32_t IsHanguel(IdeodicCode code) { return ideodic::IsHangulSyllable(static_cast<char32_t>(code)) ? 1 : 0; }
IDEODIC_EXPORT int32_t IsHanja(IdeodicCode code) { return ideodic::IsHanjaCode(static_cast<char32_t>(code)) ? 1 : 0; }
IDEODIC_EXPORT int32_t IsExtHanja(IdeodicCode code, int32_t) { return ideodic::IsExtHanjaCode(static_cast<char32_t>(code)) ? 1 : 0; }

IDEODIC_EXPORT int32_t KivStringToScrString(char16_t* in, char16_t* out, int32_t)
{
    // The program's text and the dialogs' are both UTF-16: the candidate is delivered as it is.
    if (!in || !out)
        return 0;
    // When both pointers are the same buffer the text is already in place and nothing is written.
    // Otherwise out needs room for nine units, and a longer text is cut to eight.
    if (in != out)
        CopyOut(Terminated(in), out, 9);
    return 1;
}
// With no conversion to do, the opposite direction is the same copy and keeps the same limits.
IDEODIC_EXPORT int32_t ScrStringToKivString(char16_t* in, char16_t* out, int32_t r) { return KivStringToScrString(in, out, r); }
IDEODIC_EXPORT int32_t GetHanjaCount(IdeodicCode code)
{
    // The code is cut to one UTF-16 unit and looked up as a one-syllable word. The user's own
    // entries count too, and the count stops at 1000.
    return static_cast<int32_t>(HanjaDictionary::Instance().Words(std::u16string(1, static_cast<char16_t>(code)), 1000).size());
}

IDEODIC_EXPORT int32_t GetHanjaWordArray(const char16_t* word, char16_t* table, int32_t maxCount, int32_t width,
                                         int32_t* count, int32_t, int32_t flags)
{
    // A width of 2 is the least that holds one character and its zero. On any -1 return neither
    // the table nor the count is written.
    if (!word || !table || !count || maxCount <= 0 || width < 2)
        return -1;
    HanjaDictionary& dictionary = HanjaDictionary::Instance();
    if (!dictionary.IsLoaded())
        return -1;
    // The word may fill the whole width without a terminator; reading stops there.
    const std::u16string given = Terminated(word, static_cast<size_t>(width));
    // Dictionary keys are UTF-16, so a word given as pairs must be converted before the look-up,
    // or it would match nothing.
    const std::u16string hangul = (flags & ideodic::kWordsAsUtf16) ? given : FromCp949Pairs(given);
    // The limit is the table's row count, so the copy below cannot go past the last row. Row i
    // starts at unit i * width: with width 9 the third word begins at unit 18. Each row ends in
    // its own zero, and rows beyond the count are left as they were.
    const auto words = dictionary.Words(hangul, static_cast<size_t>(maxCount));
    *count = static_cast<int32_t>(words.size());
    for (size_t i = 0; i < words.size(); ++i)
        CopyOut(words[i].hanja, table + i * static_cast<size_t>(width), static_cast<size_t>(width));
    return words.empty() ? 0 : *count;
}
IDEODIC_EXPORT int32_t GetHanjaWordSortedArray(const char16_t* word, char16_t* table, int32_t maxCount, int32_t width,
                                               int32_t* count, int32_t reserved, int32_t flags)
{
    // The order is the one Words gives: the user's entries first, then the table's own order.
    return GetHanjaWordArray(word, table, maxCount, width, count, reserved, flags);
}

IDEODIC_EXPORT int32_t KivHanjaToKivHanguel(IdeodicCode hanja, int32_t* reading)
{
    // The return value tells whether a reading was found. Without one, the caller's variable
    // receives the Hanja itself, so it holds a usable character either way. A null pointer asks
    // for the return value alone.
    const char16_t r = HanjaDictionary::Instance().Reading(static_cast<char16_t>(hanja));
    if (reading)
        *reading = r ? r : hanja;
    return r ? 1 : 0;
}

// ---- dialogs

IDEODIC_EXPORT int32_t HJCSelDlg(IdeodicCode hangul, int32_t* chosen, int32_t)
{
    // The list rows are filled in the order of this vector, so the chosen row is also its index. A
    // syllable without candidates returns 0 before any dialog is built.
    const auto chars = HanjaDictionary::Instance().Words(std::u16string(1, static_cast<char16_t>(hangul)), 400);
    if (chars.empty() || !chosen)
        return 0;
    QDialog dialog(ProgramWindow());
    dialog.setObjectName("HJCSelDlg");
    dialog.setWindowTitle(QString::fromUtf8("한자 선택"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* list = new QListWidget(&dialog);
    list->setObjectName("candidates");
    for (const auto& c : chars)
        list->addItem(Q(c.hanja) + QString::fromUtf8("  ") + Q(c.comment));
    list->setCurrentRow(0);
    layout->addWidget(list);
    // Activating a row, such as by a double click, accepts the dialog as the OK button does.
    QObject::connect(list, &QListWidget::itemActivated, &dialog, &QDialog::accept);
    AddOkCancel(dialog, layout);
    // The row is checked as well as the answer, because OK can be pressed with no row current, and
    // -1 must not become an index. On a 0 return the caller's variable is unchanged.
    if (dialog.exec() != QDialog::Accepted || list->currentRow() < 0)
        return 0;
    *chosen = chars[static_cast<size_t>(list->currentRow())].hanja[0];
    return 1;
}

IDEODIC_EXPORT int32_t HJWSelDlg(const char16_t* word, char16_t* chosen, int32_t* format, const char16_t* table,
                                 int32_t width, int32_t count, int32_t registerMode, int32_t, void*)
{
    // 2 is the same answer as kCancelled, so a caller sees unusable arguments as a closed dialog.
    if (!word || !chosen || !format || width < 2)
        return 2;
    const std::u16string hangul = Terminated(word, 8);
    QDialog dialog(ProgramWindow());
    dialog.setObjectName("HJWSelDlg");
    dialog.setWindowTitle(QString::fromUtf8("한자 단어 변환"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(Q(hangul), &dialog));
    auto* list = new QListWidget(&dialog);
    list->setObjectName("candidates");
    // Candidates come from the caller's table, in the row form GetHanjaWordArray writes, and not
    // from a new look-up. They are kept apart from the list's labels because the labels also carry
    // reading and note. A null table leaves the list empty, which still allows registering a word.
    std::vector<std::u16string> candidates;
    for (int i = 0; table && i < count; ++i)
        candidates.push_back(Terminated(table + static_cast<size_t>(i) * static_cast<size_t>(width), static_cast<size_t>(width)));
    // Each candidate shows with its reading and the dictionary's note.
    const auto notes = HanjaDictionary::Instance().Words(hangul, 64);
    for (const std::u16string& c : candidates) {
        QString text = Q(c) + QString::fromUtf8("  (") + Q(ReadingOf(c)) + QString::fromUtf8(")");
        for (const auto& n : notes)
            if (n.hanja == c && !n.comment.empty())
                text += QString::fromUtf8("  ") + Q(n.comment);
        list->addItem(text);
    }
    // The first candidate is preselected, so choosing at once takes it. With no candidates there
    // is no current row.
    list->setCurrentRow(candidates.empty() ? -1 : 0);
    layout->addWidget(list);
    auto* entry = new QLineEdit(&dialog);
    entry->setObjectName("newWord");
    entry->setPlaceholderText(QString::fromUtf8("등록할 한자"));
    // Outside register mode the field exists but stays hidden, and its text is not consulted
    // below.
    entry->setVisible(registerMode != 0);
    layout->addWidget(entry);
    // The group makes the three buttons exclusive, and the id given to each is the number returned
    // in format: 0 for Hanja alone, 1 for Hangul with Hanja in brackets, 2 for the reverse.
    // Reordering the labels would change what callers receive.
    auto* formats = new QButtonGroup(&dialog);
    auto* formatRow = new QHBoxLayout;
    const char* labels[] = {"漢字", "한글(漢字)", "漢字(한글)"};
    for (int i = 0; i < 3; ++i) {
        auto* radio = new QRadioButton(QString::fromUtf8(labels[i]), &dialog);
        radio->setObjectName(QString("format%1").arg(i));
        radio->setChecked(i == 0);
        formats->addButton(radio, i);
        formatRow->addWidget(radio);
    }
    layout->addLayout(formatRow);
    auto* row = new QHBoxLayout;
    auto* choose = new QPushButton(QString::fromUtf8("바꾸기"), &dialog);
    choose->setObjectName("choose");
    auto* skip = new QPushButton(QString::fromUtf8("건너뛰기"), &dialog);
    skip->setObjectName("skip");
    auto* close = new QPushButton(QString::fromUtf8("닫기"), &dialog);
    close->setObjectName("close");
    row->addWidget(choose);
    row->addWidget(skip);
    row->addWidget(close);
    layout->addLayout(row);
    // Each button closes the dialog with its own code, which exec returns below, in place of Qt's
    // plain accepted or rejected.
    QObject::connect(choose, &QPushButton::clicked, &dialog, [&dialog] { dialog.done(ideodic::kChosen); });
    QObject::connect(skip, &QPushButton::clicked, &dialog, [&dialog] { dialog.done(ideodic::kSkipped); });
    QObject::connect(close, &QPushButton::clicked, &dialog, [&dialog] { dialog.done(ideodic::kCancelled); });
    const int answer = dialog.exec();
    // Closing by Escape or the window frame gives QDialog's own rejected code, 0, which is turned
    // into kCancelled here. The output parameters are written only after a choice.
    if (answer != ideodic::kChosen)
        return answer == ideodic::kSkipped ? ideodic::kSkipped : ideodic::kCancelled;
    std::u16string result;
    // A typed word wins over the selected row. It is registered for the Hangul shown at the top,
    // so it must have as many characters as that word. If it is refused, the user is warned and
    // the answer is kCancelled, without falling back to the list.
    if (registerMode && !entry->text().isEmpty()) {
        result = entry->text().toStdU16String();
        if (!HanjaDictionary::Instance().AddUserWord(hangul, result)) {
            QMessageBox::warning(&dialog, dialog.windowTitle(), QString::fromUtf8("등록할 수 없는 단어입니다."));
            return ideodic::kCancelled;
        }
    } else if (list->currentRow() >= 0 && static_cast<size_t>(list->currentRow()) < candidates.size()) {
        result = candidates[static_cast<size_t>(list->currentRow())];
    } else {
        return ideodic::kCancelled;
    }
    // The buffer behind chosen needs nine units whatever width was passed, as width describes the
    // table's rows only. A candidate from wider rows is cut to eight units.
    CopyOut(result, chosen, 9);
    *format = std::max(0, formats->checkedId());
    return ideodic::kChosen;
}

IDEODIC_EXPORT int32_t HJWOptDlg(int32_t* toHangul, void*)
{
    if (!toHangul)
        return 0;
    // The value is both input and output: on entry it picks the preselected button, 0 for Hangul
    // to Hanja and anything else for the reverse. On OK it becomes 0 or 1, and on Cancel it keeps
    // the caller's value.
    QDialog dialog(ProgramWindow());
    dialog.setObjectName("HJWOptDlg");
    dialog.setWindowTitle(QString::fromUtf8("한자 변환"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* toHanja = new QRadioButton(QString::fromUtf8("한글을 한자로"), &dialog);
    toHanja->setObjectName("toHanja");
    auto* back = new QRadioButton(QString::fromUtf8("한자를 한글로"), &dialog);
    back->setObjectName("toHangul");
    (*toHangul ? back : toHanja)->setChecked(true);
    layout->addWidget(toHanja);
    layout->addWidget(back);
    AddOkCancel(dialog, layout);
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    *toHangul = back->isChecked() ? 1 : 0;
    return 1;
}

IDEODIC_EXPORT int32_t HGWInDlg(const char16_t* text, int32_t kind)
{
    QDialog dialog(ProgramWindow());
    dialog.setObjectName("HGWInDlg");
    dialog.setWindowTitle(QString::fromUtf8("한자 등록"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* hangul = new QLineEdit(&dialog);
    hangul->setObjectName("hangul");
    auto* hanja = new QLineEdit(&dialog);
    hanja->setObjectName("hanja");
    // Kind decides where the text goes: 0 leaves both fields empty, 1 puts it in the Hanja field,
    // and any other value puts it in the Hangul field. A null text gives an empty field.
    const QString given = Q(Terminated(text, 8));
    (kind == 1 ? hanja : hangul)->setText(kind == 0 ? QString() : given);
    // The reading is only a proposal the user can edit. A character without a reading appears here
    // as itself, and AddUserWord refuses the entry until a syllable replaces it.
    if (kind == 1)
        hangul->setText(Q(ReadingOf(given.toStdU16String())));
    layout->addWidget(new QLabel(QString::fromUtf8("한글"), &dialog));
    layout->addWidget(hangul);
    layout->addWidget(new QLabel(QString::fromUtf8("한자"), &dialog));
    layout->addWidget(hanja);
    AddOkCancel(dialog, layout);
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    // The fields are checked by AddUserWord alone. A refused entry ends the dialog with a warning
    // and 0, so the caller must open it again for another try.
    if (!HanjaDictionary::Instance().AddUserWord(hangul->text().toStdU16String(), hanja->text().toStdU16String())) {
        QMessageBox::warning(&dialog, dialog.windowTitle(), QString::fromUtf8("등록할 수 없는 단어입니다."));
        return 0;
    }
    return 1;
}

IDEODIC_EXPORT int32_t GetAbbrWord(const char16_t* abbreviation, char16_t* phrase, int32_t size)
{
    if (!phrase || size <= 0)
        return 0;
    // Done before the look-up, so the caller has an empty string when nothing is found.
    phrase[0] = 0;
    // One unit more than the longest abbreviation is kept, so an overlong one is looked up as too
    // long and not as its first kMaxAbbreviation units.
    const std::u16string found =
        PhraseDictionary::Instance().Lookup(Terminated(abbreviation, PhraseDictionary::kMaxAbbreviation + 1));
    if (found.empty())
        return 0;
    CopyOut(found, phrase, static_cast<size_t>(size));
    // The length actually written, without the zero: a phrase of 10 units in a buffer of 8 returns
    // 7. A buffer of 1 takes only the zero and returns 0.
    return static_cast<int32_t>(std::min(found.size(), static_cast<size_t>(size - 1)));
}

namespace {
void FillPhraseList(QListWidget* list)
{
    list->clear();
    for (const auto& [abbreviation, phrase] : PhraseDictionary::Instance().Entries()) {
        auto* item = new QListWidgetItem(Q(abbreviation) + QString::fromUtf8("  ") + Q(phrase), list);
        // The visible text joins abbreviation and phrase with spaces, which either may contain, so
        // the key is stored apart for the selection handler to read back.
        item->setData(Qt::UserRole, Q(abbreviation));
    }
}
}  // namespace

IDEODIC_EXPORT int32_t AbbrDlg()
{
    QDialog dialog(ProgramWindow());
    dialog.setObjectName("AbbrDlg");
    dialog.setWindowTitle(QString::fromUtf8("상용구 등록"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* list = new QListWidget(&dialog);
    list->setObjectName("phrases");
    FillPhraseList(list);
    layout->addWidget(list);
    layout->addWidget(new QLabel(QString::fromUtf8("준말"), &dialog));
    auto* abbreviation = new QLineEdit(&dialog);
    abbreviation->setObjectName("abbreviation");
    abbreviation->setMaxLength(static_cast<int>(PhraseDictionary::kMaxAbbreviation));
    layout->addWidget(abbreviation);
    layout->addWidget(new QLabel(QString::fromUtf8("상용구"), &dialog));
    auto* phrase = new QLineEdit(&dialog);
    phrase->setObjectName("phrase");
    phrase->setMaxLength(static_cast<int>(PhraseDictionary::kMaxPhrase));
    layout->addWidget(phrase);
    auto* row = new QHBoxLayout;
    auto* add = new QPushButton(QString::fromUtf8("등록"), &dialog);
    add->setObjectName("add");
    auto* remove = new QPushButton(QString::fromUtf8("삭제"), &dialog);
    remove->setObjectName("remove");
    auto* close = new QPushButton(QString::fromUtf8("닫기"), &dialog);
    close->setObjectName("close");
    row->addWidget(add);
    row->addWidget(remove);
    row->addWidget(close);
    layout->addLayout(row);
    // Counts successful registrations while the dialog is open and becomes the return value;
    // removals do not lower it. The handlers change it by reference, which holds because exec
    // returns before this function's locals go away.
    int registered = 0;
    QObject::connect(list, &QListWidget::currentItemChanged, &dialog, [=](QListWidgetItem* item) {
        // The item is null when the list loses its current row, for instance when the last one
        // goes. The fields then keep their text.
        if (!item)
            return;
        // The phrase is looked up again by its key, so the field shows the dictionary's present
        // text and not a part cut from the label.
        const std::u16string key = item->data(Qt::UserRole).toString().toStdU16String();
        abbreviation->setText(Q(key));
        phrase->setText(Q(PhraseDictionary::Instance().Lookup(key)));
    });
    QObject::connect(add, &QPushButton::clicked, &dialog, [&, list, abbreviation, phrase] {
        // Spaces around the abbreviation are dropped, as they are on removal, so both use the same
        // key. The phrase is passed with its spaces. After a refusal the fields keep their text
        // for correction.
        if (!PhraseDictionary::Instance().Add(abbreviation->text().trimmed().toStdU16String(),
                                              phrase->text().toStdU16String())) {
            QMessageBox::warning(&dialog, dialog.windowTitle(), QString::fromUtf8("등록할 수 없는 상용구입니다."));
            return;
        }
        ++registered;
        // The list is rebuilt from the dictionary, not patched, so it shows the entries as the
        // dictionary now holds and orders them.
        FillPhraseList(list);
        abbreviation->clear();
        phrase->clear();
    });
    QObject::connect(remove, &QPushButton::clicked, &dialog, [&, list, abbreviation, phrase] {
        // Removal goes by the abbreviation in the field, whether it was typed or filled in by
        // selecting a row. If nothing was removed, the list and fields stay as they are.
        if (PhraseDictionary::Instance().Remove(abbreviation->text().trimmed().toStdU16String())) {
            FillPhraseList(list);
            abbreviation->clear();
            phrase->clear();
        }
    });
    QObject::connect(close, &QPushButton::clicked, &dialog, &QDialog::accept);
    dialog.exec();
    return registered;
}

IDEODIC_EXPORT int32_t HangeulToHanja(IdeodicCode) { return 0; }
IDEODIC_EXPORT int32_t HangeulToSortedHanja(IdeodicCode) { return 0; }
IDEODIC_EXPORT int32_t SetHanjaPriority(IdeodicCode) { return 0; }
IDEODIC_EXPORT int32_t IsSJISW(IdeodicCode) { return 0; }
IDEODIC_EXPORT int32_t IsGBKW(IdeodicCode) { return 0; }
