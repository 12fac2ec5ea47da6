// The manual generator: a skeleton of sections and their contents drawn from
// the seed, paragraph lengths fitted to the page goal with a rough height
// model of the typesetter's formats, then the source files and the document.
#include "uretec.h"

#include <QBuffer>
#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLinearGradient>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPen>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "nv/dosya.h"
#include "nv/json.h"
#include "nv/nv.h"
#include "nv/yayin.h"
#include "nv/zaman.h"
#include "pdf/pdf.h"

namespace nv::uretec {

using json::Deger;

namespace {

// ---------------------------------------------------------------- random sequence

// splitmix64: small, fast and the same on every platform.
class Zar {
public:
    // The seed is the whole starting state, so equal seeds replay the same sequence. What a draw
    // means depends on its place in that sequence: one more or one fewer draw anywhere changes
    // everything drawn after it from the same Zar.
    explicit Zar(uint64_t tohum) : s_(tohum) {}
    uint64_t sonraki()
    {
        // The state itself only moves on by a fixed odd step, which takes it through all 2^64
        // values before it repeats. The mixing below works on the copy z, so nothing of the
        // scrambled value flows back into s_.
        uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // A whole number in [a, b].
    int aralik(int a, int b) { return b <= a ? a : a + static_cast<int>(sonraki() % uint64_t(b - a + 1)); }
    // A real in [0, 1).
    double kesir() { return static_cast<double>(sonraki() >> 11) * (1.0 / 9007199254740992.0); }
    // The lower bound may be negative: iskelet() asks for -12 to 30 when it picks the gap under a
    // warning.
    double aralik_r(double a, double b) { return a + (b - a) * kesir(); }
    // One draw is used whatever p is. kesir() stays below 1, so p = 1 is certain and p = 0
    // impossible, and the sequence moves on by the same amount in both cases.
    bool olasi(double p) { return kesir() < p; }
    // N comes from the array's type, so a table can grow without a count to keep up to date. A
    // changed length still changes the remainder, and with it the entries that existing seeds
    // pick.
    template <class T, size_t N>
    const T& sec(const T (&dizi)[N])
    {
        return dizi[sonraki() % N];
    }

private:
    // The only state; a copied Zar would go on with the same numbers as its source.
    uint64_t s_;
};

// ---------------------------------------------------------------- texts

struct Iki {
    // Both members point to string literals, so copies of the struct stay valid for the whole run.
    // The bytes are UTF-8: lengths are taken after QString::fromUtf8, because a letter such as ş
    // is two bytes but one QChar, and the height model counts printed characters.
    const char* tr;
    const char* en;
};

// The common pool of running text: paragraf_metni() strings these together, uyari() uses them for
// later sentences of a box, and tablo() for about 6 % of the long cells. Each pair must say the
// same in both languages, since one pick supplies both texts.
const Iki CUMLELER[] = {
    {"Makinenin çalıştırılmasından önce koruyucuların yerinde olduğu, acil durdurma düğmesinin çalıştığı ve çalışma "
     "alanında kimsenin bulunmadığı işletmeci tarafından denetlenir.",
     "Before the machine is started the operator checks that the guards are in place, that the emergency stop works "
     "and that nobody is inside the working area."},
    {"Dolum başlıklarının yüksekliği şişe boyuna göre ayarlanır; ayar sırasında makine güvenli duruş konumunda tutulur.",
     "The height of the filling heads is set to the bottle size; during the setting the machine is kept in its safe "
     "stop position."},
    {"Basınçlı hava şartlandırıcısındaki su ayırıcı her vardiya başında boşaltılır.",
     "The water separator of the compressed-air conditioning unit is drained at the start of every shift."},
    {"Konveyör bandının gerginliği ayar cıvatalarıyla, bant ortasında 10 mm esneme kalacak biçimde ayarlanır.",
     "The conveyor belt tension is set with the adjusting bolts so that the belt deflects by 10 mm at its middle."},
    {"Kontrol panelindeki dokunmatik ekran yalnızca kuru ve temiz parmakla ya da uygun bir kalemle kullanılır.",
     "The touch screen on the control panel is used only with a dry, clean finger or a suitable stylus."},
    {"Işık perdesinin önündeki alan boş tutulmalıdır; perde kesildiğinde makine hemen durur ve ekranda bir ileti "
     "görünür.",
     "The area in front of the light curtain must be kept clear; when the curtain is interrupted the machine stops at "
     "once and a message appears on the screen."},
    {"Ürün değişiminde ürünle temas eden bütün yüzeyler onaylı temizlik maddeleriyle yıkanır ve durulanır.",
     "At a product change all surfaces in contact with the product are washed with approved cleaning agents and "
     "rinsed."},
    {"Şalt panosunun kapağı yalnızca yetkili elektrikçi tarafından ve gerilim kesildikten sonra açılır.",
     "The door of the control cabinet is opened only by an authorised electrician and only after the voltage has been "
     "switched off."},
    {"Yağ seviyesi redüktörün gözetleme camından okunur; seviye işaretin altındaysa aynı tür yağ eklenir.",
     "The oil level is read on the sight glass of the gearbox; if the level is below the mark, oil of the same type "
     "is added."},
    {"Her çalışma gününün sonunda makine boşaltılır, dolum valfleri açık konumda bırakılır ve ana şalter kapatılır.",
     "At the end of every working day the machine is emptied, the filling valves are left open and the main switch "
     "is turned off."},
    {"Ürün tankının seviye sensörü yılda bir kez kalibre edilir; kalibrasyon sonucu bakım defterine yazılır.",
     "The level sensor of the product tank is calibrated once a year; the result is entered in the maintenance log."},
    {"Titreşim ya da alışılmadık bir ses fark edildiğinde makine durdurulur ve nedeni araştırılmadan yeniden "
     "çalıştırılmaz.",
     "If vibration or an unusual noise is noticed, the machine is stopped and not restarted before the cause has been "
     "found."},
    {"Çalışma sırasında kapaklar kapalı tutulur; kilitleme düzeneği köprülenmez ve devre dışı bırakılmaz.",
     "During operation the covers are kept closed; the interlocking device is never bridged or disabled."},
    {"Makine yalnızca teknik verilerde belirtilen şişe biçimleri ve ürünlerle kullanılır; başka her kullanım amaç "
     "dışıdır.",
     "The machine is used only with the bottle formats and products given in the technical data; any other use is "
     "not intended."},
    {"Ekranın sağ üst köşesindeki simge, oturum açmış kullanıcının yetki düzeyini gösterir.",
     "The icon in the upper right corner of the screen shows the access level of the user logged in."},
    {"Ağır parçalar kaldırılırken uygun kaldırma araçları kullanılır ve yükün altında durulmaz.",
     "Heavy parts are lifted with suitable lifting gear, and nobody stands under the load."},
    {"Etiket yazıcısı ürün adını, parti numarasını ve son kullanma tarihini şişe gövdesine basar.",
     "The label printer prints the product name, the batch number and the expiry date on the bottle body."},
    {"Kapaklama kafasının torku reçeteye göre ayarlanır; tork değişikliğini yalnızca bakım yetkisi olan kullanıcı "
     "yapabilir.",
     "The torque of the capping head is set by the recipe; only a user with maintenance rights can change it."},
    {"Acil durdurma düğmesi çekilerek açılır; ardından arıza onaylanır ve makine başlangıç konumuna getirilir.",
     "The emergency stop button is released by pulling it; the fault is then acknowledged and the machine is brought "
     "to its home position."},
    {"Pnömatik silindirlerin hızı kısma valfleriyle ayarlanır; ayardan sonra kontra somunlar sıkılır.",
     "The speed of the pneumatic cylinders is set with the throttle valves; after the setting the lock nuts are "
     "tightened."},
    {"Rulmanlar her 2000 çalışma saatinde bir gresle yağlanır; taşan gres silinir.",
     "The bearings are greased every 2000 operating hours; excess grease is wiped off."},
    {"Frekans çeviricinin parametreleri fabrikada ayarlanmıştır ve üreticiye danışılmadan değiştirilmemelidir.",
     "The parameters of the frequency converter were set at the factory and must not be changed without consulting "
     "the manufacturer."},
    {"Ekranda gösterilen alarm numarası ve metni arıza tablosunda aranır; tabloda önerilen önlem uygulanır.",
     "The alarm number and text shown on the screen are looked up in the fault table, and the remedy given there is "
     "applied."},
    {"Şişe sıkışması durumunda makine durdurulur, koruyucu kapak açılır ve şişe elle çıkarılır.",
     "If a bottle jams, the machine is stopped, the guard is opened and the bottle is removed by hand."},
    {"Ürün hattındaki contalar her ürün değişiminde gözle denetlenir; çatlamış ya da şişmiş contalar değiştirilir.",
     "The seals of the product line are inspected at every product change; cracked or swollen seals are replaced."},
    {"Makine sevkiyat için sabitleme parçalarıyla paletine bağlanmıştır; bu parçalar kurulumdan önce sökülür.",
     "The machine is fixed to its pallet with transport locks for shipping; they are removed before installation."},
    {"Zemin, makinenin toplam ağırlığını taşıyacak dayanımda ve düz olmalıdır; ayarlı ayaklarla en çok 5 mm eğim "
     "giderilir.",
     "The floor must carry the total weight of the machine and be level; the adjustable feet make up for at most 5 mm "
     "of slope."},
    {"Besleme kablosunun kesiti, makine etiketindeki tam yük akımına göre seçilir.",
     "The cross-section of the supply cable is chosen for the full-load current on the rating plate."},
    {"İlk çalıştırmada dönüş yönleri denetlenir; yanlış yöne dönen bir motor görülürse iki faz yer değiştirilir.",
     "At the first start the directions of rotation are checked; if a motor turns the wrong way, two phases are "
     "swapped."},
    {"Deneme üretimi su ile yapılır; dolum miktarı tartılarak denetlenir ve sapma ekrandan düzeltilir.",
     "Trial production is run with water; the filling quantity is checked by weighing and any deviation is corrected "
     "on the screen."},
    {"Makine uzun süre kullanılmayacaksa ürün hattı boşaltılır, kurutulur ve hareketli parçalar korunur.",
     "If the machine is not to be used for a long time, the product line is emptied and dried and the moving parts "
     "are protected."},
    {"Makinenin ömrü sonunda elektrik ve elektronik parçalar ayrı toplanır ve yerel yönetmeliklere göre bertaraf "
     "edilir.",
     "At the end of its life the electrical and electronic parts are collected separately and disposed of according "
     "to local regulations."},
    {"Çıkış yıldız tekerleği şişe çapına göre seçilir; yanlış tekerlek şişelerin devrilmesine yol açar.",
     "The outfeed star wheel is chosen for the bottle diameter; a wrong wheel makes the bottles fall over."},
    {"Vardiya değişiminde üretim sayaçları ekrandan okunur ve üretim çizelgesine işlenir.",
     "At a shift change the production counters are read on the screen and entered in the production sheet."},
};

// Sentences with placeholders of the three kinds.
const Iki YER_CUMLELERI[] = {
    {"{alan:makine} makinesi {alan:firma} tarafından üretilmiştir.",
     "The {alan:makine} machine was built by {alan:firma}."},
    {"{terim:Acil Durdurma} düğmesine basıldığında bütün hareketler durur.",
     "When the {terim:Acil Durdurma} button is pressed every movement stops."},
    {"Besleme basıncı {doldur:en düşük besleme basıncı (bar)} değerinin altına düşmemelidir.",
     "The supply pressure must not fall below {doldur:en düşük besleme basıncı (bar)}."},
    {"{terim:Yetkili Personel} dışında kimse {terim:Tehlike Bölgesi} içine girmez.",
     "Only {terim:Yetkili Personel} may enter the {terim:Tehlike Bölgesi}."},
    {"Servis sözleşmesi için {alan:musteri} ile {doldur:servis firmasının adı} arasındaki anlaşmaya bakın.",
     "For the service contract see the agreement between {alan:musteri} and {doldur:servis firmasının adı}."},
    {"{terim:Ana Şalter} kilitlenmeden {terim:Elektrik Panosu} açılmaz.",
     "The {terim:Elektrik Panosu} is not opened before the {terim:Ana Şalter} has been locked."},
    {"Çalışırken {terim:Kişisel Koruyucu Donanım} kullanılır: gözlük, eldiven ve iş ayakkabısı.",
     "Wear {terim:Kişisel Koruyucu Donanım} while working: goggles, gloves and safety shoes."},
    {"{alan:proje_kodu} projesinin kabul ölçümleri {doldur:kabul tarihi} tarihinde yapılır.",
     "The acceptance measurements of project {alan:proje_kodu} are made on {doldur:kabul tarihi}."},
    {"Teklif numarası {alan:teklif_no} olan siparişin yedek parçaları ayrıca gönderilir.",
     "The spare parts of the order with quotation number {alan:teklif_no} are sent separately."},
};

// The first sentence of each box comes from here, so a box opens with a real warning even when
// later sentences come from the general pool.
const Iki UYARILAR[] = {
    {"Dönen parçalara dokunmayın. Koruyucu kapağı açmadan önce makineyi durdurun ve ana şalteri kilitleyin.",
     "Do not touch rotating parts. Stop the machine and lock the main switch before opening the guard."},
    {"Tehlikeli gerilim! Şalt panosunda çalışmadan önce gerilimi kesin ve gerilim olmadığını ölçerek doğrulayın.",
     "Hazardous voltage! Switch off and verify the absence of voltage by measurement before working in the control "
     "cabinet."},
    {"Sıcak yüzey! Isıtıcı bölgesindeki parçalar kapatıldıktan sonra da uzun süre sıcak kalır.",
     "Hot surface! Parts in the heater zone stay hot for a long time after switch-off."},
    {"Ezilme tehlikesi: kapaklama kafası ile şişe tablası arasına el sokmayın.",
     "Crushing hazard: never put your hand between the capping head and the bottle table."},
    {"Basınçlı hava hattında çalışmadan önce sistemin basıncını boşaltın.",
     "Release the pressure of the system before working on the compressed-air line."},
    {"Temizlik maddeleri cilde ve gözlere zarar verebilir; güvenlik bilgi formuna uyun.",
     "Cleaning agents can harm the skin and eyes; follow the safety data sheet."},
    {"Yük askıdayken altında durmayın; makineyi kaldırma noktaları dışından kaldırmayın.",
     "Do not stand under a suspended load; lift the machine only at the lifting points."},
    {"Kesici bıçak: etiket bıçağını değiştirirken kesilmeye dayanıklı eldiven giyin.",
     "Cutting blade: wear cut-resistant gloves when changing the label knife."},
    {"Yanlış parametreler makineye zarar verebilir; frekans çeviricinin ayarlarını değiştirmeyin.",
     "Wrong parameters can damage the machine; do not change the settings of the frequency converter."},
    {"Gürültü düzeyi 80 dB(A) üzerindedir; kulak koruyucu kullanın.",
     "The noise level exceeds 80 dB(A); wear hearing protection."},
    {"Kayma tehlikesi: dökülen ürünü ve temizlik suyunu hemen silin.",
     "Slipping hazard: wipe up spilt product and cleaning water at once."},
};

// A group of list items makes an independent pick for each item, so the same entry can turn up
// twice in one list.
const Iki MADDELER[] = {
    {"Koruyucu eldiven ve emniyet gözlüğü", "Protective gloves and safety goggles"},
    {"6 mm alyan anahtarı", "6 mm hexagon key"},
    {"Tork anahtarı (5-60 Nm)", "Torque wrench (5-60 Nm)"},
    {"Gres tabancası ve gıdaya uygun gres", "Grease gun and food-grade grease"},
    {"Tüy bırakmayan temizlik bezi", "Lint-free cleaning cloth"},
    {"Yedek conta takımı (ürün hattı)", "Spare seal kit (product line)"},
    {"Dijital multimetre (CAT III)", "Digital multimeter (CAT III)"},
    {"Şişe çapına uygun yıldız tekerlek", "Star wheel for the bottle diameter"},
    {"Makine etiketi, seri numarası ve üretim yılıyla birlikte", "Rating plate, with serial number and year of build"},
    {"Ürünle temas eden bütün parçalar paslanmaz çeliktir (1.4404).",
     "All parts in contact with the product are made of stainless steel (1.4404)."},
    {"Kumanda gerilimi 24 V DC'dir; güç devresi 400 V, 50 Hz ile beslenir.",
     "The control voltage is 24 V DC; the power circuit is supplied with 400 V, 50 Hz."},
    {"Işık perdesi, acil durdurma düğmeleri ve kapı kilitleri güvenlik devresine bağlıdır.",
     "The light curtain, the emergency stop buttons and the door locks are connected to the safety circuit."},
};

// The entries read as a sequence, but iskelet() picks each step at random. A group of steps
// therefore need not follow this order and may repeat a step.
const Iki ADIMLAR[] = {
    {"Ana şalteri açın ve kontrol panelinin açılmasını bekleyin.",
     "Turn the main switch on and wait for the control panel to start."},
    {"Ekranda kullanıcı adınız ve parolanızla oturum açın.", "Log in on the screen with your user name and password."},
    {"Reçete listesinden üretilecek ürünü seçin ve onaylayın.",
     "Choose the product to be made from the recipe list and confirm."},
    {"Basınçlı hava vanasını açın; manometre en az 6 bar göstermelidir.",
     "Open the compressed-air valve; the pressure gauge must read at least 6 bar."},
    {"Koruyucu kapakları kapatın ve arıza onay düğmesine basın.",
     "Close the guards and press the fault acknowledge button."},
    {"Başlat düğmesine basın; makine önce başlangıç konumuna gider.",
     "Press the start button; the machine first moves to its home position."},
    {"İlk on şişeyi tartın ve dolum miktarını ekrandaki değerle karşılaştırın.",
     "Weigh the first ten bottles and compare the filling quantity with the value on the screen."},
    {"Üretimi bitirmek için Dur düğmesine basın ve hattın boşalmasını bekleyin.",
     "To end production press the Stop button and wait for the line to run empty."},
    {"Temizlik programını seçin ve temizlik süresinin sonunu bekleyin.",
     "Choose the cleaning programme and wait until the cleaning time is over."},
};

// Used in two places: as maintenance blocks, which favour the maintenance chapters, and as the
// text of about 6 % of the long table cells.
const Iki BAKIMLAR[] = {
    {"Günlük: dolum başlıklarını ve şişe kılavuzlarını temizleyin.", "Daily: clean the filling heads and bottle guides."},
    {"Haftalık: konveyör bandının gerginliğini denetleyin.", "Weekly: check the tension of the conveyor belt."},
    {"Aylık: acil durdurma düğmelerinin işlevini sınayın ve sonucu kaydedin.",
     "Monthly: test every emergency stop button and record the result."},
    {"Üç ayda bir: redüktör yağ seviyesini denetleyin, gerekirse tamamlayın.",
     "Every three months: check the gearbox oil level and top up if needed."},
    {"Yılda bir: ürün hattının bütün contalarını değiştirin.", "Yearly: replace all seals of the product line."},
    {"2000 saatte bir: rulmanları gresleyin.", "Every 2000 hours: grease the bearings."},
};

const Iki ARIZALAR[] = {
    {"Ekranda \"Hava basıncı düşük\" iletisi: şartlandırıcıdaki basıncı denetleyin, hatta kaçak varsa giderin.",
     "\"Air pressure low\" on the screen: check the pressure at the conditioning unit and repair any leak."},
    {"Şişeler devriliyor: yıldız tekerleğin şişe çapına uygun olduğunu ve kılavuzların ayarını denetleyin.",
     "Bottles fall over: check that the star wheel suits the bottle diameter and check the guide setting."},
    {"Dolum miktarı değişken: ürün tankı seviyesini ve dolum valflerinin temizliğini denetleyin.",
     "Filling quantity varies: check the product tank level and the cleanliness of the filling valves."},
    {"Makine çalışmıyor, ekran karanlık: ana şalteri ve besleme sigortalarını denetleyin.",
     "Machine does not run, screen dark: check the main switch and the supply fuses."},
    {"Etiket kayıyor: etiket rulosunun gerginliğini ve yapıştırma silindirini denetleyin.",
     "Label slips: check the tension of the label roll and the glue roller."},
};

const Iki KALAN_RISKLER[] = {
    {"Temizlik sırasında ıslak zeminde kayma tehlikesi kalır.", "A slipping hazard on the wet floor remains during cleaning."},
    {"Format değişiminde parçaların keskin kenarlarında kesilme tehlikesi kalır.",
     "A risk of cuts on sharp edges of the format parts remains during a format change."},
    {"Isıtıcı bölgesinde kapatmadan sonra da yanık tehlikesi kalır.",
     "A risk of burns in the heater zone remains after switch-off."},
    {"Basınçlı hava hortumu koparsa hortum savrulabilir.", "If a compressed-air hose breaks, the hose can whip."},
};

// The order is tied to the enum Tema below: a chapter's number modulo T_SON is used both as the
// index here and as its theme. Inserting or moving a chapter needs the same change in the enum, or
// steps, faults and drawings would go to the wrong chapters.
const Iki BOLUMLER[] = {
    {"Güvenlik", "Safety"},
    {"Genel bilgiler", "General information"},
    {"Taşıma ve depolama", "Transport and storage"},
    {"Kurulum ve bağlantılar", "Installation and connections"},
    {"Devreye alma", "Commissioning"},
    {"Kullanım", "Operation"},
    {"Bakım ve temizlik", "Maintenance and cleaning"},
    {"Arıza giderme", "Troubleshooting"},
    {"Teknik veriler", "Technical data"},
    {"Devreden çıkarma ve bertaraf", "Decommissioning and disposal"},
};
// Themes of the chapters above, for placing steps, maintenance and faults.
enum Tema { T_GUVENLIK, T_GENEL, T_TASIMA, T_KURULUM, T_DEVREYE, T_KULLANIM, T_BAKIM, T_ARIZA, T_TEKNIK, T_BERTARAF, T_SON };

// iskelet() indexes this table modulo a literal 4 when chapter names start to repeat, so that
// number has to follow the number of entries.
const Iki UNITELER[] = {
    {"dolum ünitesi", "filling unit"},
    {"kapaklama ünitesi", "capping unit"},
    {"etiketleme ünitesi", "labelling unit"},
    {"şişe besleme", "bottle infeed"},
};

// Titles for level 2 and level 3 alike, drawn without regard to the chapter's theme. One entry is
// long enough to wrap and one holds a placeholder, so headings exercise both cases.
const Iki ALT_BASLIKLAR[] = {
    {"Koruyucuların denetimi", "Checking the guards"},
    {"Acil durdurma düğmeleri", "Emergency stop buttons"},
    {"Pnömatik bağlantı", "Pneumatic connection"},
    {"Elektrik bağlantısı", "Electrical connection"},
    {"Günlük denetimler", "Daily checks"},
    {"Haftalık bakım", "Weekly maintenance"},
    {"Yağlama noktaları", "Lubrication points"},
    {"Sıkma torkları", "Tightening torques"},
    {"Kontrol panelinin kullanımı", "Using the control panel"},
    {"Reçete seçimi", "Choosing a recipe"},
    {"Format değişimi", "Format change"},
    {"Hata iletileri", "Error messages"},
    {"Sensörlerin ayarı", "Setting the sensors"},
    {"Konveyör hızının ayarı", "Setting the conveyor speed"},
    {"Kişisel koruyucu donanım", "Personal protective equipment"},
    {"Tehlike bölgeleri", "Danger zones"},
    {"Kaldırma noktaları", "Lifting points"},
    {"Ambalajın açılması", "Unpacking"},
    {"Yerleştirme ve hizalama", "Placing and levelling"},
    {"Topraklama ve eşpotansiyel bağlantı", "Earthing and equipotential bonding"},
    {"İlk çalıştırma", "First start"},
    {"Deneme üretimi", "Trial production"},
    {"Temizlik maddeleri", "Cleaning agents"},
    {"Yedek parçalar", "Spare parts"},
    {"Aşınan parçalar", "Wear parts"},
    {"Enerji kesilmesinden sonra yeniden başlatma", "Restarting after a power failure"},
    {"Uzun süreli duruş", "Long standstill"},
    {"Işık perdesi ve kapı kilitleri", "Light curtain and door locks"},
    {"Ürün tankı ve seviye sensörü", "Product tank and level sensor"},
    {"Ekran sayfaları", "Screen pages"},
    {"Kullanıcılar ve yetki düzeyleri; parolaların değiştirilmesi ve yetkisiz kullanımın önlenmesi için alınacak "
     "önlemler",
     "Users and access levels; changing passwords and the measures against unauthorised use"},
    {"{terim:Acil Durdurma} düzeninin sınanması", "Testing the {terim:Acil Durdurma} function"},
};

const Iki RESIM_ADLARI[] = {
    {"Makinenin genel görünüşü", "General view of the machine"},
    {"Kontrol paneli", "Control panel"},
    {"Dolum başlığı", "Filling head"},
    {"Koruyucu kapak ve kapı kilidi", "Guard and door lock"},
    {"Ana şalterin yeri", "Location of the main switch"},
    {"Pnömatik şartlandırıcı", "Compressed-air conditioning unit"},
    {"Konveyör tahriki", "Conveyor drive"},
    {"Kaldırma noktaları", "Lifting points"},
    {"Yağlama noktaları", "Lubrication points"},
    {"Şalt panosunun yerleşimi", "Layout of the control cabinet"},
};
const Iki EKRAN_ADLARI[] = {
    {"Ekran görüntüsü: reçete listesi", "Screenshot: recipe list"},
    {"Ekran görüntüsü: alarm sayfası", "Screenshot: alarm page"},
    {"Mobil uygulama: üretim sayaçları", "Mobile app: production counters"},
};
const Iki CIZIM_ADLARI[] = {
    {"Yerleşim planı", "Layout plan"},
    {"Temel ve bağlantı ölçüleri", "Foundation and connection dimensions"},
    {"Pnömatik şema", "Pneumatic diagram"},
};

// ---------------------------------------------------------------- tables

enum Hucre { SIRA, KOD, SAYI, BIRIM, KISA, UZUN, PERIYOT };

struct Sutun {
    Iki ad;
    // Decides how tablo() fills the cells of the column and how much weight the column gets when
    // widths are worked out.
    Hucre tur;
};

struct TabloTuru {
    Iki ad;
    std::vector<Sutun> sutunlar;
};

// Built once, on the first call, and then shared by reference. The kinds have between three and
// seven columns. tablo() gives widths to every kind with five or more, so only the first two kinds
// are ever left without them.
const std::vector<TabloTuru>& tablo_turleri()
{
    static const std::vector<TabloTuru> t = {
        {{"Teknik veriler", "Technical data"},
         {{{"Özellik", "Property"}, KISA}, {{"Değer", "Value"}, SAYI}, {{"Birim", "Unit"}, BIRIM}}},
        {{"Sıkma torkları", "Tightening torques"},
         {{{"Cıvata", "Bolt"}, KOD}, {{"Sınıf", "Grade"}, KISA}, {{"Tork (Nm)", "Torque (Nm)"}, SAYI},
          {{"Not", "Note"}, UZUN}}},
        {{"Yağlama noktaları", "Lubrication points"},
         {{{"No", "No"}, SIRA}, {{"Nokta", "Point"}, KISA}, {{"Yağ", "Lubricant"}, KOD}, {{"Miktar", "Quantity"}, SAYI},
          {{"Periyot", "Interval"}, PERIYOT}}},
        {{"Bakım planı", "Maintenance schedule"},
         {{{"No", "No"}, SIRA}, {{"İş", "Task"}, UZUN}, {{"Periyot", "Interval"}, PERIYOT},
          {{"Sorumlu", "Responsible"}, KISA}, {{"Süre (dk)", "Time (min)"}, SAYI}}},
        {{"Arıza tablosu", "Fault table"},
         {{{"Kod", "Code"}, KOD}, {{"Arıza", "Fault"}, KISA}, {{"Olası neden", "Possible cause"}, UZUN},
          {{"Giderme", "Remedy"}, UZUN}, {{"Sorumlu", "Responsible"}, KISA}, {{"Süre (dk)", "Time (min)"}, SAYI}}},
        {{"Parça listesi", "Parts list"},
         {{{"Poz", "Item"}, SIRA}, {{"Parça kodu", "Part code"}, KOD}, {{"Tanım", "Description"}, KISA},
          {{"Adet", "Qty"}, SAYI}, {{"Malzeme", "Material"}, KISA}, {{"Ağırlık (kg)", "Weight (kg)"}, SAYI},
          {{"Tedarikçi", "Supplier"}, KISA}}},
        {{"Klemens listesi", "Terminal list"},
         {{{"Klemens", "Terminal"}, KOD}, {{"Sinyal", "Signal"}, KISA}, {{"Gerilim", "Voltage"}, BIRIM},
          {{"Kablo", "Cable"}, KOD}, {{"Açıklama", "Description"}, UZUN}}},
        {{"Ölçüm sonuçları", "Measurement results"},
         {{{"No", "No"}, SIRA}, {{"Ölçüm", "Measurement"}, KISA}, {{"Beklenen", "Expected"}, SAYI},
          {{"Ölçülen", "Measured"}, SAYI}, {{"Birim", "Unit"}, BIRIM}, {{"Sonuç", "Result"}, KISA}}},
    };
    return t;
}

// Short entries for whatever column is of kind KISA, from property names to materials and results.
// The pick ignores the column's title, so a row is plausible in size but not in sense.
const Iki KISALAR[] = {
    {"Dolum başlığı", "Filling head"},     {"Konveyör", "Conveyor"},         {"Redüktör", "Gearbox"},
    {"Işık perdesi", "Light curtain"},     {"Kapı kilidi", "Door lock"},      {"Seviye sensörü", "Level sensor"},
    {"Operatör", "Operator"},              {"Bakımcı", "Maintenance staff"}, {"Elektrikçi", "Electrician"},
    {"Paslanmaz çelik", "Stainless steel"}, {"Alüminyum", "Aluminium"},     {"POM-C", "POM-C"},
    {"Uygun", "Pass"},                     {"8.8", "8.8"},                    {"A2-70", "A2-70"},
    {"Şişe yok", "No bottle"},             {"Kapak sıkışması", "Cap jam"},    {"Acil durdurma", "Emergency stop"},
    {"Ağırlık", "Weight"},                 {"Güç", "Power"},                  {"Hava tüketimi", "Air consumption"},
};
// Descriptions, causes and remedies of table rows: mostly one or two lines in a column.
const Iki KALEMLER[] = {
    {"Dolum başlıklarını temizleyin", "Clean the filling heads"},
    {"Bant gerginliğini denetleyin", "Check the belt tension"},
    {"Hava kaçağı; hortum rakorunu sıkın", "Air leak; tighten the hose fitting"},
    {"Sensör kirli; merceği silin", "Sensor dirty; wipe the lens"},
    {"Sigorta attı; nedeni giderilince değiştirin", "Fuse blown; replace it once the cause is removed"},
    {"Conta aşınmış", "Seal worn"},
    {"Yağ seviyesi düşük; aynı tür yağ ekleyin", "Oil level low; add oil of the same type"},
    {"Redüktör yağını değiştirin (yaklaşık 1,2 l)", "Change the gearbox oil (about 1.2 l)"},
    {"Acil durdurma düğmelerini sınayın", "Test the emergency stop buttons"},
    {"Kapı kilidinin işlevini denetleyin", "Check the function of the door lock"},
    {"Motor aşırı ısındı; fan ızgarasını temizleyin", "Motor overheated; clean the fan grille"},
    {"Yanlış reçete seçilmiş", "Wrong recipe chosen"},
    {"Şişe kılavuzu gevşek", "Bottle guide loose"},
    {"Işık perdesi kirli ya da kaymış", "Light curtain dirty or misaligned"},
    {"Ürün tankı boş", "Product tank empty"},
    {"Kablo bağlantısını ve klemensi denetleyin", "Check the cable connection and the terminal"},
};

const Iki BIRIMLER[] = {{"mm", "mm"}, {"kg", "kg"}, {"kW", "kW"},        {"bar", "bar"},    {"V", "V"},
                         {"A", "A"},   {"Nm", "Nm"}, {"şişe/sa", "bottles/h"}, {"l/dk", "l/min"}, {"°C", "°C"}};
const Iki PERIYOTLAR[] = {{"Günlük", "Daily"},       {"Haftalık", "Weekly"},         {"Aylık", "Monthly"},
                           {"Üç ayda bir", "Quarterly"}, {"Yıllık", "Yearly"},        {"2000 saat", "2000 hours"},
                           {"Vardiya başı", "Start of shift"}};

// ---------------------------------------------------------------- height model
//
// A rough model of the typesetter's formats in points: the content area is
// 175 mm by 245 mm (496 by 694.5 pt), a 10 pt line is 12.2 pt high and a
// character of running text is about 0.47 of the font size wide. The model
// only steers paragraph lengths towards the page goal and places some
// headings and warnings near page ends; it need not be exact.

constexpr double GEN = 496.06;       // content width
// sayfalar() divides a running height by this to find the page, so every estimated height has to
// be in the same points.
constexpr double SAYFA = 694.49;     // content height
constexpr double SATIR = 12.2;       // a 10 pt line
constexpr double HARF = 0.47;        // character width per point of font size
// Wrapped lines break at words and end short of the margin; without this share the model would
// count too few lines.
constexpr double DOLU = 0.93;        // share of a line that wrapped text fills

// Estimates the lines that `harf` characters take at font size `boy`. At the full width and 10 pt
// a line holds 496.06 / 4.7 * 0.93, about 98 characters, so 250 characters give 2.55 and are
// rounded up to 3 lines. An empty text still counts as one line.
int satir_sayisi(int harf, double genislik, double boy = 10)
{
    const double sig = genislik / (boy * HARF) * DOLU;
    return std::max(1, static_cast<int>(std::ceil(harf / sig)));
}

// Characters of a text as printed: placeholders count about as long as what replaces them.
int harf_sayisi(const QString& s) { return static_cast<int>(s.size()); }

// ---------------------------------------------------------------- skeleton

enum Tur { BASLIK, BOLUM, PARAGRAF, MADDE, KULLANIM, BAKIM, ARIZA, KALAN_RISK, EK, UYARI, RESIM, TABLO };

// What is needed to draw a figure and to name its file. It is kept apart from the blocks because
// the picture is drawn only at the end, in kaynaklar(), while iskelet() may still change the
// format or the alpha flag after the block exists.
struct Resim {
    int tur = 0;        // 0 photograph, 1 diagram, 2 screenshot
    int w = 0, h = 0;   // pixels
    bool jpg = false;
    bool alfa = false;
    bool cizim = false;  // a PDF drawing
    bool yok = false;    // no file (the missing picture)
    // Seeds the drawing of the picture. Zero on a figure that is not a drawing marks a repeat: the
    // block links to an earlier figure's file and nothing is written or counted for it.
    uint64_t tohum = 0;
    // Together they are both the link stored in the block and the file name, kod_rev plus the
    // extension, so the two places must use them unchanged.
    QString kod, rev;
};

// One block of the document together with what the height model needs to know about it. The list
// of these is in document order; kilavuz() moves the blocks out of it at the end.
struct Oge {
    Tur tur = PARAGRAF;
    Deger blok;
    double boy = 0;           // estimated height in points
    // Paragraphs: their own seed, raw length and the length in use.
    uint64_t tohum = 0;
    // `ham` is the length drawn once and then kept; `harf` is the length asked for last. Scaling
    // starts from `ham` each time, so repeated rounds do not pile up on one another.
    int ham = 0;
    int harf = 0;
    bool yer = false;         // a placeholder sentence in it
    bool en_yok = false;      // English left empty
    bool sona_yakin = false;  // to be placed just before a page end
    double bosluk = 0;        // the gap left below it then
    // An index and not a pointer, so it survives the growth of the figure list and the moving of
    // elements within the document.
    int resim = -1;           // index into the figures
};

// The source folder, relative to the document's folder.
const QString KAYNAKLAR = QStringLiteral("kaynaklar");

Deger iki(const QString& tr, const QString& en) { return Deger{{"tr", json::s(tr)}, {"en", json::s(en)}}; }
Deger iki(const Iki& m) { return Deger{{"tr", m.tr}, {"en", m.en}}; }

// A paragraph of about `harf` characters (Turkish) from its own seed.
std::pair<QString, QString> paragraf_metni(uint64_t tohum, int harf, bool yer)
{
    // The paragraph has a sequence of its own, so it can be written again at another length
    // without disturbing the main one. The same seed gives the same sentences in the same order; a
    // longer paragraph keeps its whole sentences and only its end changes.
    Zar z(tohum);
    QString tr, en;
    // Starts as done when no placeholder sentence is wanted, so the tests below need only this one
    // flag.
    bool yer_kondu = !yer;
    // Drawn even when it is not needed, so the sentences that follow start at the same point of
    // the sequence either way.
    const int yer_sirasi = z.aralik(0, 3);
    // The second condition gives at least one sentence, however small `harf` is. The loop can
    // reach the length before sentence `yer_sirasi` comes up, and such a short paragraph stays
    // without a placeholder.
    for (int i = 0; tr.size() < harf || i == 0; ++i) {
        const Iki& c = (!yer_kondu && i >= yer_sirasi) ? z.sec(YER_CUMLELERI) : z.sec(CUMLELER);
        if (!yer_kondu && i >= yer_sirasi)
            yer_kondu = true;
        const QString ct = QString::fromUtf8(c.tr), ce = QString::fromUtf8(c.en);
        // Example with harf 250 and 200 characters written: a sentence of 90 gives 290, not above
        // 250 + 45, and is added whole. A sentence of 120 gives 320, above 250 + 60, so it is cut
        // to fit the 49 characters left after the space.
        if (!tr.isEmpty() && tr.size() + ct.size() > harf + ct.size() / 2 && yer_kondu) {
            // The last sentence would overshoot by more than half: cut it at a word.
            const int kalan = harf - tr.size() - 1;
            // Too little room for a meaningful piece, so the paragraph ends a few characters short
            // instead.
            if (kalan < 25)
                break;
            int k = ct.lastIndexOf(QLatin1Char(' '), kalan);
            // The English sentence may be shorter than the room left, hence the limit to its last
            // character. The Turkish one needs none: the test above lets through only sentences
            // more than twice as long as `kalan`. The cut is by length, so the two halves need not
            // end at the same thought.
            int ke = ce.lastIndexOf(QLatin1Char(' '), std::min<int>(ce.size() - 1, kalan));
            // Also catches -1, the result when there is no space to cut at.
            if (k < 10 || ke < 10)
                break;
            tr += QLatin1Char(' ') + ct.left(k) + QLatin1Char('.');
            en += QLatin1Char(' ') + ce.left(ke) + QLatin1Char('.');
            break;
        }
        if (!tr.isEmpty()) {
            tr += QLatin1Char(' ');
            en += QLatin1Char(' ');
        }
        tr += ct;
        en += ce;
    }
    return {tr, en};
}

// Numbers are made as text, because a cell may hold more than digits. One of four forms is drawn:
// 1 to 60, 100 to 4500, one decimal with the Turkish decimal comma (125 becomes "12,5"), or a
// value with a tolerance such as "40 ± 2". These cells are the same in both languages.
QString sayi_metni(Zar& z)
{
    const int tur = z.aralik(0, 3);
    if (tur == 0)
        return QString::number(z.aralik(1, 60));
    if (tur == 1)
        return QString::number(z.aralik(100, 4500));
    if (tur == 2)
        return QString::number(z.aralik(1, 999) / 10.0, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(','));
    return QString::number(z.aralik(5, 95)) + QStringLiteral(" ± ") + QString::number(z.aralik(1, 5));
}

// Padding to four digits gives all numbers the same width: 42 with the prefix M becomes "M-0042".
// The codes are not checked for repeats, so two rows may carry the same one.
QString kod_metni(Zar& z)
{
    static const char* onekler[] = {"PRÇ", "M", "X", "YĞ", "KBL", "E", "ŞLT"};
    const QString o = QString::fromUtf8(z.sec(onekler));
    return o + QLatin1Char('-') + QString::number(z.aralik(1, 9999)).rightJustified(4, QLatin1Char('0'));
}

}  // namespace

QString dosya_adi(uint32_t tohum) { return QStringLiteral("Kılavuz ") + QString::number(tohum) + nv::UZANTI; }

namespace {

// ---------------------------------------------------------------- the manual

class Uretici {
public:
    // Each sequence mixes the seed with a different constant, so the two start from different
    // states for the same manual.
    Uretici(const Ayar& a) : ayar(a), z(0x5EEDull * 0x100000001B3ull ^ a.tohum), rz(0xD1B54A32D192ED03ull ^ a.tohum)
    {
    }

    const Ayar ayar;
    // Also feeds the block identifiers and the captions, so adding a block or a text moves every
    // later choice of structure. The cover and the edits after publication go on from where the
    // skeleton stopped.
    Zar z;   // structure and texts
    // Kept apart so that the size, shape and revision of a picture can be drawn without moving the
    // texts and the structure.
    Zar rz;  // figures
    std::set<QString> kimlikler;
    std::vector<Oge> ogeler;
    // Only ever appended to, as Oge::resim holds positions in it. Its size also numbers new
    // figures and drawings in one common series.
    std::vector<Resim> resimler;
    // Settled in iskelet(), because the revision history takes room in the front matter, and read
    // again by kilavuz() when it decides whether to add a published record.
    bool yayinli = false;
    double on_sayfa = 0;  // cover, revision history and contents, in pages
    Ozet ozet;

    // Prefix plus eight characters from belge::HARFLER, repeated until the set has not seen the
    // result. The set is what makes identifiers unique within a manual; each attempt takes eight
    // draws from the main sequence.
    QString kimlik(const char* on)
    {
        for (;;) {
            QString k = QString::fromLatin1(on);
            for (int i = 0; i < 8; ++i)
                k += belge::HARFLER.at(static_cast<int>(z.sonraki() % uint64_t(belge::HARFLER.size())));
            if (kimlikler.insert(k).second)
                return k;
        }
    }

    // Takes an identifier, and so eight draws, at the moment of the call. Moving a call to blok()
    // past other draws changes the manual made from a seed.
    Deger blok(const char* tur, const Deger& metin)
    {
        Deger b = Deger::object();
        b["kimlik"] = json::s(kimlik("b"));
        b["tur"] = tur;
        b["surum"] = 1;
        b["durum"] = "taslak";
        b["metin"] = metin;
        return b;
    }

    // Leaves the English text of about one block in 40 empty.
    Deger metin(const Iki& m) { return metin(QString::fromUtf8(m.tr), QString::fromUtf8(m.en)); }
    Deger metin(const QString& tr, const QString& en)
    {
        Deger d = iki(tr, en);
        if (z.olasi(0.025))
            d["en"] = "";
        return d;
    }

    // For elements whose height is known on the spot. Paragraphs and figures fill in further
    // fields and append their Oge themselves.
    void ekle(Tur tur, Deger b, double boy = 0)
    {
        Oge o;
        o.tur = tur;
        o.blok = std::move(b);
        o.boy = boy;
        ogeler.push_back(std::move(o));
    }

    // Fixes only the seed, the raw length and the flags. The text is written later by
    // paragraflari_yaz(), because its length depends on the scale that olcekle() finds once the
    // whole skeleton stands.
    void paragraf(double olcek = 1.0)
    {
        Oge o;
        o.tur = PARAGRAF;
        o.blok = blok("paragraf", Deger());
        o.tohum = z.sonraki();
        // Varied lengths: short notes, ordinary paragraphs and long explanations.
        const double r = z.kesir();
        // A quarter are short (60 to 220 characters), 55 % ordinary (250 to 650) and a fifth long
        // (700 to 1500). `olcek` shrinks the drawn length; the paragraphs ahead of drawings use
        // 0.5.
        o.ham = static_cast<int>(olcek * (r < 0.25 ? z.aralik(60, 220) : r < 0.8 ? z.aralik(250, 650) : z.aralik(700, 1500)));
        o.yer = z.olasi(0.08);
        o.en_yok = z.olasi(0.02);
        ogeler.push_back(std::move(o));
    }

    // `satir_hedefi` asks for a box of about that many lines; zero leaves the number of sentences
    // to chance.
    void uyari(int satir_hedefi = 0)
    {
        static const char* duzeyler[] = {"tehlike", "uyari", "dikkat"};
        const char* duzey = duzeyler[z.aralik(0, 2)];
        // Mostly one or two sentences, sometimes a long box.
        int n = z.olasi(0.7) ? z.aralik(1, 2) : z.aralik(3, 8);
        // 70 lines give 70 * 88 / 100 = 61 sentences. The draw above is made and dropped in this
        // case.
        if (satir_hedefi > 0)
            n = std::max(1, satir_hedefi * 88 / 100);  // about 88 characters a line, 100 a sentence
        QString tr, en;
        for (int i = 0; i < n; ++i) {
            const Iki& c = i == 0 ? z.sec(UYARILAR) : (z.olasi(0.5) ? z.sec(UYARILAR) : z.sec(CUMLELER));
            if (i) {
                tr += QLatin1Char(' ');
                en += QLatin1Char(' ');
            }
            tr += QString::fromUtf8(c.tr);
            en += QString::fromUtf8(c.en);
        }
        if (z.olasi(0.06)) {
            const Iki& y = z.sec(YER_CUMLELERI);
            tr += QLatin1Char(' ') + QString::fromUtf8(y.tr);
            en += QLatin1Char(' ') + QString::fromUtf8(y.en);
        }
        Deger m = iki(tr, en);
        if (z.olasi(0.02))
            m["en"] = "";
        Deger b = blok("guvenlik_uyarisi", m);
        b["uyari_duzeyi"] = duzey;
        // The text column is narrower than the page by 74 pt, which leaves about 83 characters a
        // line: 200 characters take 3 lines. With the 19.3 pt added below, such a box is 55.9 pt
        // high. Only the Turkish text is measured, as elsewhere in the model.
        const int satir = satir_sayisi(harf_sayisi(tr), GEN - 62 - 12);
        ekle(UYARI, std::move(b), satir * SATIR + 4 + 8 + 7.3);
        ++ozet.uyari;
    }

    // `duzey` runs from 1 to 3 and sets the font size and the space above. A level-2 title of 17
    // characters counts as 23, fits the roughly 74 characters of a 12 pt line and comes to 10 +
    // 14.64 + 6 = 30.64 pt.
    void bolum(int duzey, const QString& tr, const QString& en)
    {
        Deger b = blok("bolum", metin(tr, en));
        b["duzey"] = duzey;
        const double pt = duzey == 1 ? 14 : duzey == 2 ? 12 : 11;
        const int satir = satir_sayisi(harf_sayisi(tr) + 6, GEN, pt * 1.1);
        ekle(BOLUM, std::move(b), (duzey == 1 ? 14 : 10) + satir * pt * 1.22 + 6);
        ++ozet.baslik;
    }

    void tablo()
    {
        const auto& turler = tablo_turleri();
        const TabloTuru& t = turler[z.sonraki() % turler.size()];
        // Rows: mostly short tables, some long ones that cross pages.
        const double r = z.kesir();
        // Half of the tables have 5 to 12 rows, 36 % have 13 to 30 and the rest 31 to 60. At 18.2
        // pt for a row of single-line cells, 38 rows already fill a page.
        const int satir = r < 0.5 ? z.aralik(5, 12) : r < 0.86 ? z.aralik(13, 30) : z.aralik(31, 60);
        const int n = static_cast<int>(t.sutunlar.size());
        Deger sutunlar = Deger::array();
        for (const Sutun& s : t.sutunlar)
            sutunlar.push_back(z.olasi(0.03) ? Deger{{"tr", s.ad.tr}, {"en", ""}} : iki(s.ad));
        // Widths: given for about a third of the narrow tables and every wide one.
        std::vector<double> gen(static_cast<size_t>(n), 100.0 / n);
        // Stays null when no widths are given; the key is then left out of the block altogether.
        Deger genislikler;
        // The draw stands first so that it is made for wide tables too; with the operands swapped,
        // the sequence would depend on the number of columns.
        if (z.olasi(0.35) || n >= 5) {
            double top = 0;
            for (int k = 0; k < n; ++k) {
                const Hucre h = t.sutunlar[static_cast<size_t>(k)].tur;
                // Weights, not percentages: long text gets the most room, a running number the
                // least. The next loop turns them into percentages in the same array.
                gen[static_cast<size_t>(k)] = h == UZUN ? 3.0 : h == SIRA ? 0.7 : h == KISA ? 1.8 : 1.2;
                top += gen[static_cast<size_t>(k)];
            }
            genislikler = Deger::array();
            int kalan = 100;
            for (int k = 0; k < n; ++k) {
                // The last column takes what is left, so the whole numbers add up to 100. For the
                // torque table the weights 1.2, 1.8, 1.2 and 3.0 give 17, 25 and 17, leaving 41;
                // rounding the last one as well would give 42 and a sum of 101.
                const int w = k + 1 == n ? kalan : static_cast<int>(std::lround(gen[static_cast<size_t>(k)] * 100 / top));
                gen[static_cast<size_t>(k)] = w;
                kalan -= w;
                genislikler.push_back(w);
            }
        }
        Deger satirlar = Deger::array();
        double boy = 0;
        // Lines a text takes in column k at 9 pt, with 7 pt of the width lost to the cell's edges.
        // It reads `gen` by reference and expects percentages, so it must be called after the
        // widths are settled. A 41 % column holds about 43 characters, so 60 characters need 2
        // lines.
        const auto hucre_satiri = [&](int harf, int k) {
            return satir_sayisi(harf, GEN * gen[static_cast<size_t>(k)] / 100 - 7, 9);
        };
        int bas = 1;
        for (int k = 0; k < n; ++k)
            bas = std::max(bas, hucre_satiri(static_cast<int>(QString::fromUtf8(t.sutunlar[static_cast<size_t>(k)].ad.tr).size()), k));
        const double bas_boy = bas * 11.0 + 7.2;
        for (int s = 0; s < satir; ++s) {
            Deger row = Deger::array();
            // The tallest cell sets the height of the row.
            int en_cok = 1;
            for (int k = 0; k < n; ++k) {
                Deger h;
                switch (t.sutunlar[static_cast<size_t>(k)].tur) {
                case SIRA: h = json::s(QString::number(s + 1)); break;
                case KOD: h = json::s(kod_metni(z)); break;
                case SAYI: h = json::s(sayi_metni(z)); break;
                case BIRIM: h = iki(z.sec(BIRIMLER)); break;
                case KISA: h = iki(z.sec(KISALAR)); break;
                case PERIYOT: h = iki(z.sec(PERIYOTLAR)); break;
                case UZUN: {
                    const double r3 = z.kesir();
                    // Mostly the short table entries; about one cell in sixteen gets a full
                    // sentence and as many a maintenance line, which makes some rows clearly
                    // taller than their neighbours.
                    const Iki& c = r3 < 0.06 ? z.sec(CUMLELER) : r3 < 0.12 ? z.sec(BAKIMLAR) : z.sec(KALEMLER);
                    h = iki(c);
                    break;
                }
                }
                // Now and then a cell without English, an empty cell or a placeholder.
                const double r2 = z.kesir();
                // One draw serves all the exceptions, so a cell gets at most one of them. Numbers
                // and codes are plain strings without an English half; below 0.02 they fail this
                // test and fall into the next one, so they are emptied in 3.5 % of cases against
                // 1.5 % for bilingual cells.
                if (r2 < 0.02 && h.is_object())
                    h["en"] = "";
                else if (r2 < 0.035)
                    h = "";
                else if (r2 < 0.045)
                    h = iki(QStringLiteral("{doldur:ölçülen değer}"), QStringLiteral("{doldur:ölçülen değer}"));
                else if (r2 < 0.05)
                    h = iki(QStringLiteral("{terim:Yalıtım Direnci}"), QStringLiteral("{terim:Yalıtım Direnci}"));
                // Measured after the exceptions, so an emptied cell counts as one line and a
                // placeholder as the characters of its tag.
                const QString yazi = h.is_object() ? json::metin(h["tr"]) : json::metin(h);
                en_cok = std::max(en_cok, hucre_satiri(static_cast<int>(yazi.size()), k));
                row.push_back(std::move(h));
            }
            boy += en_cok * 11.0 + 7.2;
            satirlar.push_back(std::move(row));
        }
        // The header row repeats on every page the table runs onto.
        boy += bas_boy * (1 + std::floor(boy / SAYFA));
        const Iki& ad = t.ad;
        Deger m = metin(ad);
        if (z.olasi(0.1))
            m = iki(QString::fromUtf8(ad.tr) + QStringLiteral(" — ") + QString::fromUtf8(z.sec(UNITELER).tr),
                    QString::fromUtf8(ad.en) + QStringLiteral(" — ") + QString::fromUtf8(z.sec(UNITELER).en));
        Deger b = blok("tablo", m);
        b["sutunlar"] = std::move(sutunlar);
        b["satirlar"] = std::move(satirlar);
        if (!genislikler.is_null())
            b["genislikler"] = std::move(genislikler);
        // sayfalar() uses the same 20.6 pt, the part ahead of the rows, to judge whether a table
        // may start near a page end. Change the two together.
        ekle(TABLO, std::move(b), 20.6 + boy + 9.8);
        ++ozet.tablo;
        // The header row counts as cells too: 10 rows of 4 columns add 44.
        ozet.hucre += (satir + 1) * n;
    }

    // A figure; `tip` 0 photograph, 1 diagram, 2 screenshot; `uzun` taller than a page.
    void resim(int tip, bool uzun, bool jpg, bool alfa)
    {
        Resim r;
        r.tur = tip;
        // Only the seed is kept here; bitmap() paints the picture from it later.
        r.tohum = rz.sonraki();
        // With a height of at least about twice the width, the printed height is about 396.9 * 2 =
        // 794 pt or more, beyond the 694 pt of a page.
        if (uzun) {
            r.h = rz.aralik(1600, 2000);
            r.w = static_cast<int>(std::lround(r.h / rz.aralik_r(2.0, 2.2)));
        } else {
            const int uzun_kenar = rz.aralik(800, 2000);
            // Seven in ten are landscape. An upright one is at most 1 / 0.7 = 1.43 times as high
            // as wide, well under the 1.75 by which iskelet() and olcekle() later recognise the
            // tall figures.
            const double oran = rz.olasi(0.7) ? rz.aralik_r(1.3, 1.8) : rz.aralik_r(0.7, 1.0);  // width / height
            if (oran >= 1) {
                r.w = uzun_kenar;
                r.h = static_cast<int>(std::lround(uzun_kenar / oran));
            } else {
                r.h = uzun_kenar;
                r.w = static_cast<int>(std::lround(uzun_kenar * oran));
            }
        }
        r.jpg = jpg;
        // JPG has no alpha channel, so the wish for one is dropped.
        r.alfa = alfa && !jpg;
        // For seed 7 the third entry of the list becomes "GÖR-7-003". Drawings take part in the
        // same count, so the numbers of the photographs can have gaps.
        r.kod = QStringLiteral("GÖR-%1-%2").arg(ayar.tohum).arg(resimler.size() + 1, 3, 10, QLatin1Char('0'));
        r.rev = QStringLiteral("R0") + QString::number(rz.aralik(0, 3));
        const Iki& ad = tip == 2 ? z.sec(EKRAN_ADLARI) : z.sec(RESIM_ADLARI);
        // Figures are reckoned at a printed width of 396.9 pt: 1500 by 1000 pixels come to 264.6
        // pt in height.
        resim_blogu(r, metin(ad), 396.9 * r.h / r.w);
        ++ozet.resim;
    }

    // Appends the block and the figure together, which keeps Oge::resim right. The link holds code
    // and revision only; it finds its file because kaynaklar() builds the file name from the same
    // two values.
    void resim_blogu(const Resim& r, const Deger& ad, double resim_boy)
    {
        Deger b = blok("resim", ad);
        b["gorunum"] = r.cizim ? "teknik_resim" : "golgeli";
        Deger bag = Deger::object();
        bag["tur"] = "parca";
        bag["kod"] = json::s(r.kod);
        bag["revizyon"] = json::s(r.rev);
        b["baglar"] = Deger::array({bag});
        Oge o;
        o.tur = RESIM;
        o.blok = std::move(b);
        // The height given to a drawing is nominal: sayfalar() puts drawings on a page of their
        // own and does not read it.
        o.boy = r.cizim ? SAYFA : 6 + resim_boy + 2 + 11 + 8;
        // The index the figure is about to get, so it has to be taken before the push_back.
        o.resim = static_cast<int>(resimler.size());
        resimler.push_back(r);
        ogeler.push_back(std::move(o));
    }

    void cizim()
    {
        Resim r;
        r.cizim = true;
        r.tohum = rz.sonraki();
        r.kod = QStringLiteral("TRS-%1-%2").arg(ayar.tohum).arg(resimler.size() + 1, 3, 10, QLatin1Char('0'));
        r.rev = QStringLiteral("R00");
        resim_blogu(r, metin(z.sec(CIZIM_ADLARI)), 0);
        ++ozet.cizim;
    }

    // One list item, step, maintenance line, fault or remaining risk. `girinti` narrows the line
    // and `etiket` adds characters for what is printed ahead of the text; both serve only the
    // height estimate.
    void tek(Tur tur, const char* ad, const Iki& m, double girinti, int etiket)
    {
        Deger d = metin(m);
        if (z.olasi(0.05)) {
            const Iki& y = z.sec(YER_CUMLELERI);
            // Built again from m and not from d, so a text with a placeholder sentence has its
            // English even if metin() had just emptied it.
            d = iki(QString::fromUtf8(m.tr) + QLatin1Char(' ') + QString::fromUtf8(y.tr),
                    QString::fromUtf8(m.en) + QLatin1Char(' ') + QString::fromUtf8(y.en));
        }
        const int satir = satir_sayisi(harf_sayisi(json::metin(d["tr"])) + etiket, GEN - girinti);
        ekle(tur, blok(ad, d), satir * SATIR + 4);
    }

    // ---------------------------------------------------------------- structure

    void iskelet()
    {
        // Very small goals are treated as four pages here, so that the shares below still make a
        // manual with every kind of content.
        const int P = std::max(4, ayar.sayfa_hedefi);
        const double f = P / 100.0;
        // The ranges are amounts per 100 pages, scaled to the goal with a lower limit. For 50
        // pages, 75 to 85 headings become 38 to 43; for 4 pages the same range gives 3 and is
        // raised to the minimum of 4.
        const auto kac = [&](int a, int b, int en_az) {
            return std::max(en_az, static_cast<int>(std::lround(f * z.aralik(a, b))));
        };
        const int n_baslik = kac(75, 85, 4);
        const int n_paragraf = kac(250, 280, 6);
        const int n_tablo = kac(40, 50, 2);
        const int n_uyari = kac(60, 70, 3);
        // A number in the settings, zero included, wins over the share; a negative one leaves it
        // to the seed. With a given number kac() is not called and its draw is not made, so the
        // rest of the manual differs too, not just the figures.
        const int n_resim = ayar.resim >= 0 ? ayar.resim : kac(28, 32, 2);
        // The whole-number division allows no drawings below 40 pages and one at most below 80.
        const int n_cizim = ayar.cizim >= 0 ? ayar.cizim : std::min(P / 40, z.aralik(0, 2));
        const int n_madde = kac(8, 12, 1);   // groups of 2-6 items
        const int n_adim = kac(5, 8, 1);     // groups of 3-8 steps
        const int n_bakim = kac(8, 12, 1);
        const int n_ariza = kac(8, 12, 1);
        const int n_kalan = kac(4, 8, 1);
        // A setting of 1 means published, any other value from 0 up means not published, and a
        // negative one lets the seed decide, with two in three published.
        yayinli = ayar.onceki_yayin >= 0 ? ayar.onceki_yayin == 1 : (z.sonraki() % 3 != 0);

        // Headings: levels 1-3, the first a chapter; level 3 only inside a level-2 section.
        struct Baslik {
            int duzey;
            // Inherited by all sections up to the next chapter, which lets yerlestir() find
            // sections by subject.
            int tema;
            QString tr, en;
            bool bos;  // followed directly by the next heading
        };
        std::vector<Baslik> basliklar;
        int onceki = 0, tema = 0, bolum_no = 0;
        for (int i = 0; i < n_baslik; ++i) {
            // A level-3 heading needs a level-2 or level-3 heading straight before it; after a
            // chapter the same draw gives level 2. Without that, numbering would skip a level.
            int d;
            const double r = z.kesir();
            if (i == 0)
                d = 1;
            else if (r < 0.13)
                d = 1;
            else if (r < 0.6 || onceki == 1)
                d = 2;
            else
                d = 3;
            Iki ad = d == 1 ? BOLUMLER[(bolum_no % T_SON)] : z.sec(ALT_BASLIKLAR);
            QString tr = QString::fromUtf8(ad.tr), en = QString::fromUtf8(ad.en);
            if (d == 1) {
                tema = bolum_no % T_SON;
                // Chapter names repeat after the tenth; a unit makes them distinct.
                if (bolum_no >= T_SON) {
                    // Chapter index 12 is past the ten names: 12 / 10 - 1 = 0 picks the first
                    // unit, giving "Taşıma ve depolama — dolum ünitesi". Indexes 20 to 29 take the
                    // second unit and so on, so full titles stay distinct for the first 50
                    // chapters.
                    const Iki& u = UNITELER[(bolum_no / T_SON - 1) % 4];
                    tr += QStringLiteral(" — ") + QString::fromUtf8(u.tr);
                    en += QStringLiteral(" — ") + QString::fromUtf8(u.en);
                }
                ++bolum_no;
            }
            basliklar.push_back({d, tema, tr, en, d == 1 ? z.olasi(0.5) : z.olasi(0.05)});
            onceki = d;
        }

        // Contents units, each placed into a section.
        enum Birim { U_PARAGRAF, U_MADDE, U_ADIM, U_BAKIM, U_ARIZA, U_KALAN, U_UYARI, U_TABLO, U_RESIM };
        // One list of content units per heading, in the order they will be written. Filling the
        // lists first and creating the blocks afterwards lets units be spread over all sections
        // while the blocks still come out in document order.
        std::vector<std::vector<int>> bolum_icerik(basliklar.size());
        std::vector<int> dolu;
        for (size_t i = 0; i < basliklar.size(); ++i)
            if (!basliklar[i].bos)
                dolu.push_back(static_cast<int>(i));
        // When every heading is followed directly by another one, the first takes all the content;
        // the modulo in yerlestir() needs a list that is not empty.
        if (dolu.empty())
            dolu.push_back(0);
        // Spreads n units over the sections that may hold content. With a theme in `tercih`, four
        // units in five look for a section of that theme; if there is none, or for the fifth unit,
        // the place drawn first stands. -1 means no preference.
        const auto yerlestir = [&](int birim, int n, int tercih) {
            for (int k = 0; k < n; ++k) {
                int s = dolu[z.sonraki() % dolu.size()];
                if (tercih >= 0 && z.olasi(0.8)) {
                    std::vector<int> uygun;
                    for (int i : dolu)
                        if (basliklar[static_cast<size_t>(i)].tema == tercih)
                            uygun.push_back(i);
                    if (!uygun.empty())
                        s = uygun[z.sonraki() % uygun.size()];
                }
                bolum_icerik[static_cast<size_t>(s)].push_back(birim);
            }
        };
        // Every non-empty section opens with a paragraph; the rest go anywhere.
        for (int i : dolu)
            bolum_icerik[static_cast<size_t>(i)].push_back(U_PARAGRAF);
        // The opening paragraphs are part of the goal: of 265 paragraphs and 70 filled sections,
        // 195 are left to place. With more sections than paragraphs none are left, and the
        // openings alone exceed the count.
        yerlestir(U_PARAGRAF, std::max(0, n_paragraf - static_cast<int>(dolu.size())), -1);
        yerlestir(U_MADDE, n_madde, -1);
        yerlestir(U_ADIM, n_adim, T_KULLANIM);
        yerlestir(U_BAKIM, n_bakim, T_BAKIM);
        yerlestir(U_ARIZA, n_ariza, T_ARIZA);
        yerlestir(U_KALAN, n_kalan, T_GUVENLIK);
        yerlestir(U_UYARI, n_uyari, -1);
        yerlestir(U_TABLO, n_tablo, -1);
        yerlestir(U_RESIM, n_resim, -1);
        // A shuffle of positions 1 to the end: i is swapped with one of 1 to i, so position 0 is
        // never touched. The size test also keeps size() - 1 from wrapping round on the empty
        // lists of sections without content.
        for (auto& l : bolum_icerik)
            if (l.size() > 2)
                for (size_t i = l.size() - 1; i > 1; --i)  // keep the opening paragraph first
                    std::swap(l[i], l[1 + z.sonraki() % i]);

        // Figures: one or two screenshots taller than a page, a few JPGs,
        // about 30 % of the PNGs with alpha.
        const int n_uzun = n_resim >= 2 ? (P >= 60 ? z.aralik(1, 2) : 1) : n_resim;
        // Positions among the figures in the order they are placed, compared with resim_no below.
        // The two draws can hit the same position, and then the manual has one tall figure.
        std::vector<int> uzunlar;
        for (int i = 0; i < n_uzun; ++i)
            uzunlar.push_back(z.aralik(0, n_resim - 1));
        int resim_no = 0;

        // The document title, then the sections.
        ekle(BASLIK, blok("baslik", iki(QStringLiteral("{alan:makine} — Kullanım Kılavuzu"),
                                        QStringLiteral("{alan:makine} — Operating Instructions"))),
             10 + 19.5 + 8);
        for (size_t i = 0; i < basliklar.size(); ++i) {
            const Baslik& b = basliklar[i];
            bolum(b.duzey, b.tr, b.en);
            for (int u : bolum_icerik[i]) {
                switch (u) {
                case U_PARAGRAF: paragraf(); break;
                case U_MADDE: {
                    const int n = z.aralik(2, 6);
                    for (int k = 0; k < n; ++k)
                        tek(MADDE, "madde", z.sec(MADDELER), 12, 3);
                    break;
                }
                case U_ADIM: {
                    const int n = z.aralik(3, 8);
                    for (int k = 0; k < n; ++k)
                        tek(KULLANIM, "kullanim", z.sec(ADIMLAR), 0, 10);
                    break;
                }
                case U_BAKIM: tek(BAKIM, "bakim", z.sec(BAKIMLAR), 0, 8); break;
                case U_ARIZA: tek(ARIZA, "ariza", z.sec(ARIZALAR), 0, 7); break;
                case U_KALAN: tek(KALAN_RISK, "kalan_risk", z.sec(KALAN_RISKLER), 12, 12); break;
                case U_UYARI: uyari(); break;
                case U_TABLO: tablo(); break;
                case U_RESIM: {
                    const bool uzun = std::find(uzunlar.begin(), uzunlar.end(), resim_no) != uzunlar.end();
                    // A tall figure is always a screenshot. The others are photographs in half of
                    // the cases, diagrams in 30 % and screenshots in 20 %.
                    const int tip = uzun ? 2 : (z.olasi(0.5) ? 0 : z.olasi(0.6) ? 1 : 2);
                    // Only an ordinary photograph can become a JPG; the draw is not made for
                    // anything else.
                    const bool jpg = !uzun && tip == 0 && z.olasi(0.25);
                    resim(tip, uzun, jpg, z.olasi(0.3));
                    ++resim_no;
                    break;
                }
                }
            }
            // Drawings go into the technical-data and installation chapters.
            if (b.duzey == 1 && (b.tema == T_TEKNIK || b.tema == T_KURULUM) && ozet.cizim < n_cizim) {
                // The short paragraph keeps text between the section before it and the full page
                // of the drawing.
                paragraf(0.5);
                cizim();
            }
        }
        // Takes what the chapters did not place: each suitable chapter gets at most one drawing,
        // and a short manual may not reach the fourth chapter, the first suitable one.
        while (ozet.cizim < n_cizim) {
            paragraf(0.5);
            cizim();
        }
        // At least one JPG and one PNG with alpha among the ordinary figures.
        const auto ilk = [&](auto kosul) -> Resim* {
            // The shape test skips the tall screenshots and the drawings. The pointer returned
            // goes into the vector, so it must be used before another figure is appended, as the
            // two repairs below do.
            for (Resim& r : resimler)
                if (!r.cizim && r.h < 1.75 * r.w && kosul(r))
                    return &r;
            return nullptr;
        };
        if (!ilk([](const Resim& r) { return r.jpg; }))
            if (Resim* r = ilk([](const Resim& r) { return !r.alfa; })) {
                // The chosen figure has no alpha, so a figure is never both. It also becomes a
                // photograph, since only those are JPGs here; code, size and seed stay as they
                // were.
                r->jpg = true;
                r->tur = 0;
            }
        if (!ilk([](const Resim& r) { return r.alfa; }))
            if (Resim* r = ilk([](const Resim& r) { return !r.jpg; }))
                r->alfa = true;
        // One figure names the file of an earlier one; one picture is missing.
        if (!resimler.empty()) {
            // Each figure has an even chance until one is taken, so in a manual with few figures
            // it can happen that none is repeated.
            for (size_t i = 0; i < resimler.size(); ++i)
                if (!resimler[i].cizim && z.olasi(0.5)) {
                    // The copy keeps code and revision, which is what makes both blocks link to
                    // one file. The second block comes after all sections and has its own caption.
                    Resim r = resimler[i];
                    resim_blogu(r, metin(z.sec(RESIM_ADLARI)), 396.9 * r.h / r.w);
                    resimler.back().tohum = 0;  // written once, under the first figure
                    ++ozet.resim;
                    break;
                }
        }
        {
            // A link to a file that kaynaklar() does not write. The block is reckoned as a single
            // line of text in place of a picture, and the summary does not count it among the
            // figures.
            Resim r;
            r.yok = true;
            r.kod = QStringLiteral("GÖR-%1-999").arg(ayar.tohum);
            r.rev = QStringLiteral("R02");
            resim_blogu(r, iki(QStringLiteral("Kaldırılmış ünite"), QStringLiteral("Removed unit")), SATIR);
        }
        // The annexes at the end: a title, the attachment found, in some seeds one not found.
        ekle(BASLIK, blok("baslik", iki(QStringLiteral("Ekler"), QStringLiteral("Annexes"))), 10 + 19.5 + 8);
        // The link names the attachment without its extension. Only the one called ek_adi() gets a
        // file; the circuit diagram is the one that cannot be found.
        const auto ek = [&](const QString& dosya, const Iki& ad) {
            Deger b = blok("ek", iki(ad));
            Deger bag = Deger::object();
            bag["tur"] = "rapor";
            bag["dosya_kimligi"] = json::s(dosya);
            b["baglar"] = Deger::array({bag});
            ekle(EK, std::move(b), SATIR + 4);
        };
        ek(ek_adi(), {"AB uygunluk beyanı", "EU declaration of conformity"});
        if (z.olasi(0.3))
            ek(QStringLiteral("devre_şeması_%1").arg(ayar.tohum), {"Elektrik devre şeması", "Electrical circuit diagram"});

        // Some seeds hold a warning longer than a page.
        if (z.olasi(0.15)) {
            // A place from the middle onwards: with 300 elements, between 150 and 250.
            const size_t yer = ogeler.size() / 2 + z.sonraki() % (ogeler.size() / 3 + 1);
            // uyari() can only append, so the tail is set aside, the warning goes to the end and
            // the tail follows again. Figures keep their link, because elements refer to them by
            // index in another list.
            std::vector<Oge> son(ogeler.begin() + static_cast<long>(yer), ogeler.end());
            ogeler.resize(yer);
            uyari(z.aralik(60, 75));
            ogeler.insert(ogeler.end(), son.begin(), son.end());
        }

        // About a third of the headings and warnings are placed just before a page end.
        for (size_t i = 1; i < ogeler.size(); ++i) {
            Oge& o = ogeler[i];
            // The element before must be a paragraph, since sayfalar() moves the marked one by
            // changing the length of that paragraph.
            if ((o.tur == BOLUM || o.tur == UYARI || o.tur == TABLO) && ogeler[i - 1].tur == PARAGRAF && z.olasi(0.33)) {
                o.sona_yakin = true;
                // The gap is measured from the page end up to the bottom of the element. A
                // negative one aims a little past the end, so the element just fails to fit and
                // the typesetter has to move it on.
                o.bosluk = o.tur == UYARI ? z.aralik_r(-12, 30) : z.aralik_r(-6, 70);
            }
        }

        // Front matter: revision history and contents.
        int toc = 0;
        for (const Baslik& b : basliklar)
            toc += b.duzey <= 2;
        double on = 0;
        if (yayinli)
            on += 23 + 17.6 * 2 + 17;
        // Only levels 1 and 2 are listed, at 14.2 pt each. With 45 entries this is 662 pt; the
        // 75.2 pt of the revision history bring it to 737.2 pt, so two pages, and three with the
        // cover.
        if (ayar.icindekiler && toc > 0)
            on += 23 + toc * (SATIR + 2);
        on_sayfa = 1 + std::ceil(on / SAYFA);
    }

    // Used for the link in the annex and for the file itself, so the two cannot drift apart.
    QString ek_adi() const { return QStringLiteral("uygunluk_beyanı_%1").arg(ayar.tohum); }

    // Paragraph texts at the scale `k`.
    void paragraflari_yaz(double k)
    {
        // Always scales the raw length, so the result depends on `k` alone. It also discards the
        // lengths that sayfalar(true) has set, which is why that pass comes last in olcekle().
        for (Oge& o : ogeler)
            if (o.tur == PARAGRAF)
                paragraf_boyu(o, std::clamp(static_cast<int>(o.ham * k), 40, 2400));
    }

    // The only place where a paragraph gets its text; it keeps length, text and height in step.
    // The height comes from the text actually made, since paragraf_metni() meets `harf` only
    // roughly.
    void paragraf_boyu(Oge& o, int harf)
    {
        o.harf = harf;
        const auto [tr, en] = paragraf_metni(o.tohum, harf, o.yer);
        o.blok["metin"] = iki(tr, o.en_yok ? QString() : en);
        o.boy = satir_sayisi(harf_sayisi(tr), GEN) * SATIR + 4;
    }

    // Walks the page model; with `yerlestir` the paragraphs before elements
    // marked for a page end are lengthened or shortened to put them there.
    // Returns the pages estimated (cover and front matter included).
    double sayfalar(bool yerlestir)
    {
        // One running height over all pages after the front matter; the page is the whole part of
        // y / SAYFA. Moving to a new page means raising y to the next multiple.
        double y = 0;
        bool yeni_sayfa = false;
        for (size_t i = 0; i < ogeler.size(); ++i) {
            Oge& o = ogeler[i];
            const double bas = std::floor(y / SAYFA) * SAYFA;
            if (yeni_sayfa && y > bas)
                y = bas + SAYFA;
            yeni_sayfa = false;
            if (o.tur == RESIM && resimler[static_cast<size_t>(o.resim)].cizim) {
                // A drawing starts on a fresh page unless y already stands at the top of one.
                if (y > std::floor(y / SAYFA) * SAYFA)
                    y = std::floor(y / SAYFA) * SAYFA + SAYFA;
                // Not the height of the drawing: a small step into its page is enough for the next
                // element to be sent on, or for the page to be counted by the rounding up at the
                // end if nothing follows.
                y += 20;
                yeni_sayfa = true;
                continue;
            }
            if (yerlestir && o.sona_yakin && i > 0 && ogeler[i - 1].tur == PARAGRAF) {
                // Where this element would end, and where it should.
                Oge& p = ogeler[i - 1];
                // The top of the paragraph is kept, because once its height changes y has to be
                // worked out again from there.
                const double ust = y - p.boy;
                const double hedef_alt = std::floor(y / SAYFA) * SAYFA + SAYFA - o.bosluk;
                // A table is judged by the part ahead of its rows, as the rows may run on to the
                // next page; headings and warnings count in full.
                double alt = y + (o.tur == TABLO ? 20.6 : o.boy);
                double fark = hedef_alt - alt;
                if (fark < -p.boy + 2 * SATIR)
                    fark += SAYFA;
                if (fark > 0 && fark < 0.45 * SAYFA) {
                    const int eklenecek = static_cast<int>(std::lround(fark / SATIR));
                    // Characters in a full line, about 98. To move an element down by 100 pt the
                    // paragraph gets 8 more lines, so 784 characters.
                    const int sig = static_cast<int>(GEN / (10 * HARF) * DOLU);
                    paragraf_boyu(p, std::max(40, p.harf + eklenecek * sig));
                    // The new height comes from the text as written, so the element lands near its
                    // target and not exactly on it.
                    y = ust + p.boy;
                }
            }
            // Worked out again here, as y may have moved. In the rules below a warning taller than
            // a page stays where it is, since no page would hold it. A figure at the very top of a
            // page stays too, or a tall one would leave an empty page before it. The 60 pt limit
            // exempts the missing picture, which is 39.2 pt high.
            const double sayfa_sonu = std::floor(y / SAYFA) * SAYFA + SAYFA;
            // The page rules: a box or a heading that does not fit moves on.
            if ((o.tur == UYARI && o.boy < SAYFA && y + o.boy > sayfa_sonu) ||
                (o.tur == BOLUM && sayfa_sonu - (y + o.boy) < 40) ||
                (o.tur == TABLO && sayfa_sonu - (y + 20.6) < 40) ||
                (o.tur == RESIM && o.boy > 60 && y + o.boy > sayfa_sonu && y > sayfa_sonu - SAYFA))
                y = sayfa_sonu;
            y += o.boy;
        }
        return on_sayfa + std::ceil(y / SAYFA);
    }

    // Paragraph lengths that make the estimate meet the page goal.
    void olcekle()
    {
        double k = 1.0;
        paragraflari_yaz(k);
        // Eight rounds at most. One is rarely exact, because paragraphs end at words or sentences,
        // lengths are limited and page breaks shift with every change.
        for (int tur = 0; tur < 8; ++tur) {
            double para = 0;
            for (const Oge& o : ogeler)
                if (o.tur == PARAGRAF)
                    para += o.boy;
            const double simdi = sayfalar(false);
            // The missing or surplus pages as points of paragraph text, the only part of the
            // manual that can stretch.
            const double fark = (ayar.sayfa_hedefi - simdi) * SAYFA;
            if (std::fabs(ayar.sayfa_hedefi - simdi) <= 0.5 || para <= 0)
                break;
            // With 20000 pt of paragraphs and ten pages missing, the factor is (20000 + 6945) /
            // 20000 = 1.35. The inner limit keeps it positive when there is more surplus than
            // paragraph text; the outer one bounds the scale as a whole.
            k = std::clamp(k * std::max(0.05, (para + fark) / para), 0.05, 6.0);
            paragraflari_yaz(k);
        }
        // This pass changes paragraphs to bring the marked elements to their page ends, so the
        // next one measures again, without changing anything, for the summary.
        sayfalar(true);
        ozet.tahmini_sayfa = sayfalar(false);
        // Counts pictures that get a file of their own; repeats, drawings and the missing one are
        // left out. This has to wait until iskelet() has finished changing formats and flags.
        for (const Resim& r : resimler)
            if (!r.cizim && !r.yok && r.tohum != 0) {
                ozet.uzun_resim += r.h >= 1.75 * r.w;
                ozet.jpg += r.jpg;
                ozet.alfa += r.alfa;
            }
        ozet.paragraf = 0;
        for (const Oge& o : ogeler)
            ozet.paragraf += o.tur == PARAGRAF;
    }

    // ---------------------------------------------------------------- source files

    void kaynaklar(const QString& klasor)
    {
        // mkpath() also creates missing parents and succeeds when the folder is already there, so
        // a second run into the same place works.
        if (!QDir().mkpath(klasor))
            throw dosya::DosyaHatasi(dosya::DosyaHatasi::Tur::Genel, klasor,
                                     QStringLiteral("Klasör oluşturulamadı: %1").arg(klasor));
        const QDir k(klasor);
        for (const Resim& r : resimler) {
            if (r.yok || (!r.cizim && r.tohum == 0))
                continue;
            if (r.cizim) {
                dosya::atomik_yaz(k.filePath(r.kod + QLatin1Char('_') + r.rev + QStringLiteral(".pdf")), cizim_pdf(r));
                continue;
            }
            const QByteArray bayt = bitmap(r);
            // Counts the encoded JPG and PNG files only; the PDF files are not in this sum.
            ozet.resim_bayt += bayt.size();
            // Has to match the link in the block: code GÖR-7-003 with revision R01 becomes
            // "GÖR-7-003_R01.png".
            dosya::atomik_yaz(k.filePath(r.kod + QLatin1Char('_') + r.rev + (r.jpg ? QStringLiteral(".jpg") : QStringLiteral(".png"))),
                              bayt);
        }
        dosya::atomik_yaz(k.filePath(ek_adi() + QStringLiteral(".pdf")), ek_pdf());
    }

    // Works from the figure alone and touches no state of the generator, so pictures can be made
    // in any order.
    static QByteArray bitmap(const Resim& r)
    {
        Zar z(r.tohum);
        // A new QImage holds undefined pixels. Each of the three kinds therefore starts by filling
        // the whole area, and a new kind must do so as well.
        QImage im(r.w, r.h, r.alfa ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        const auto renk = [&](int a = 40, int b = 230) { return QColor(z.aralik(a, b), z.aralik(a, b), z.aralik(a, b)); };
        QPainter p(&im);
        p.setRenderHint(QPainter::Antialiasing);
        const int w = r.w, h = r.h;
        int gurultu = 0;
        // The area that gets noise: the whole photograph, the top fifth of a diagram or the panel
        // of a screenshot. Noise compresses badly, so this area and the strength largely decide
        // how big the encoded file gets.
        QRect gurultulu(0, 0, w, h);
        if (r.tur == 0) {
            // A photograph: a gradient, lit shapes and sensor noise.
            QLinearGradient g(0, 0, w * z.aralik_r(0.2, 1), h);
            g.setColorAt(0, renk());
            g.setColorAt(1, renk());
            p.fillRect(0, 0, w, h, g);
            const int n = z.aralik(12, 30);
            for (int i = 0; i < n; ++i) {
                const QPointF m(z.aralik(0, w), z.aralik(0, h));
                const double rr = z.aralik_r(0.05, 0.3) * std::max(w, h);
                QRadialGradient rg(m, rr);
                rg.setColorAt(0, renk());
                rg.setColorAt(1, renk());
                p.setBrush(rg);
                p.setPen(z.olasi(0.3) ? QPen(renk(0, 80), z.aralik(2, 8)) : QPen(Qt::NoPen));
                if (z.olasi(0.5))
                    p.drawEllipse(m, rr, rr * z.aralik_r(0.4, 1));
                else
                    p.drawRoundedRect(QRectF(m.x() - rr, m.y() - rr / 2, 2 * rr, rr * z.aralik_r(0.5, 1.5)), 12, 12);
            }
            gurultu = z.aralik(3, 6);
        } else if (r.tur == 1) {
            // A diagram: lines and labelled boxes on white.
            p.fillRect(0, 0, w, h, QColor(250, 250, 248));
            const int n = z.aralik(15, 40);
            for (int i = 0; i < n; ++i) {
                p.setPen(QPen(renk(0, 120), z.aralik(2, 5)));
                p.setBrush(z.olasi(0.4) ? QBrush(renk(150, 250)) : QBrush(Qt::NoBrush));
                const QRectF kutu(z.aralik(0, w - 60), z.aralik(0, h - 40), z.aralik(60, w / 3), z.aralik(40, h / 4));
                if (z.olasi(0.6))
                    p.drawRect(kutu);
                else
                    p.drawEllipse(kutu);
                p.drawLine(QPointF(z.aralik(0, w), z.aralik(0, h)), kutu.center());
                for (int s = 0; s < 3; ++s)
                    p.fillRect(QRectF(kutu.left() + 8, kutu.top() + 10 + 12 * s, kutu.width() * z.aralik_r(0.2, 0.8), 5),
                               QColor(40, 40, 40));
            }
            gurultu = 1;
            gurultulu = QRect(0, 0, w, h / 5);
        } else {
            // A screenshot: bars, list rows with text strokes, a photo panel.
            p.fillRect(0, 0, w, h, QColor(245, 246, 250));
            const QColor vurgu = renk(30, 200);
            p.fillRect(0, 0, w, h / 14, vurgu);
            // The row height follows the picture: 1800 pixels give 64. The lower limit keeps the
            // strokes, a quarter of a row, visible in low pictures.
            const int satir = std::max(24, h / 28);
            for (int y = h / 14 + satir / 2; y < h - satir; y += satir) {
                p.fillRect(QRect(satir / 2, y + satir / 5, satir / 2, satir / 2), renk());
                int x = satir + satir / 2;
                while (x < w - 80) {
                    const int kelime = z.aralik(20, 110);
                    // Each bar stands for a word. The loop leaves at least 40 pixels up to the
                    // right margin, so the shortened last bar still has a positive width.
                    p.fillRect(QRect(x, y + satir / 3, std::min(kelime, w - 40 - x), satir / 4), QColor(60, 60, 70));
                    x += kelime + z.aralik(8, 18);
                    if (z.olasi(0.15))
                        break;
                }
                p.fillRect(QRect(0, y + satir - 1, w, 1), QColor(220, 220, 228));
            }
            const QRect panel(w / 10, h / 3, w * 8 / 10, h / 5);
            QLinearGradient g(panel.topLeft(), panel.bottomRight());
            g.setColorAt(0, renk());
            g.setColorAt(1, renk());
            p.fillRect(panel, g);
            gurultu = 4;
            gurultulu = panel;
        }
        // Painting has to be finished here, because the loops below write to the pixels directly
        // through scanLine().
        p.end();
        // Noise: a fast generator of its own, seeded from the figure's sequence.
        uint32_t x = static_cast<uint32_t>(z.sonraki()) | 1u;
        for (int yy = gurultulu.top(); yy <= gurultulu.bottom() && gurultu > 0; ++yy) {
            auto* satir = reinterpret_cast<QRgb*>(im.scanLine(yy));
            for (int xx = gurultulu.left(); xx <= gurultulu.right(); ++xx) {
                // A 32-bit xorshift step. Zero would stay zero for ever, which is why the start
                // value above has its lowest bit set.
                x ^= x << 13;
                x ^= x >> 17;
                x ^= x << 5;
                // Strength 4 gives x % 9 - 4, so -4 to 4. The same amount goes to all three
                // channels: pixels get lighter or darker, and the clamp keeps them from wrapping
                // round at 0 and 255.
                const int d = static_cast<int>(x % uint32_t(2 * gurultu + 1)) - gurultu;
                const QRgb c = satir[xx];
                satir[xx] = qRgba(std::clamp(qRed(c) + d, 0, 255), std::clamp(qGreen(c) + d, 0, 255),
                                  std::clamp(qBlue(c) + d, 0, 255), qAlpha(c));
            }
        }
        if (r.alfa) {
            // A cut-out: opaque inside a rounded shape, soft edge, clear outside.
            const double kx = w / 2.0, ky = h / 2.0, ax = w * 0.46, ay = h * 0.46;
            for (int yy = 0; yy < h; ++yy) {
                auto* satir = reinterpret_cast<QRgb*>(im.scanLine(yy));
                for (int xx = 0; xx < w; ++xx) {
                    const double dx = (xx - kx) / ax, dy = (yy - ky) / ay;
                    // Distance from the centre with exponent 4, which gives a rectangle with
                    // well-rounded corners; 1 is its edge. The half axes are 46 % of the sides, so
                    // the border of the picture lies outside and is clear.
                    const double u = std::pow(std::pow(std::fabs(dx), 4) + std::pow(std::fabs(dy), 4), 0.25);
                    // Alpha falls evenly from 255 to 0 between 0.92 and 1: at 0.96 it is 0.04 /
                    // 0.08 * 255, cut to 127.
                    const int a = u < 0.92 ? 255 : u > 1 ? 0 : static_cast<int>((1 - u) / 0.08 * 255);
                    const QRgb c = satir[xx];
                    satir[xx] = qRgba(qRed(c), qGreen(c), qBlue(c), a);
                }
            }
        }
        QByteArray bayt;
        QBuffer tampon(&bayt);
        tampon.open(QIODevice::WriteOnly);
        // The quality counts for JPG; -1 leaves the PNG at the library's default. A failed
        // encoding ends the whole run with the figure's code in the message, so no empty file is
        // written.
        if (!im.save(&tampon, r.jpg ? "JPG" : "PNG", r.jpg ? 85 : -1))
            throw dosya::DosyaHatasi(dosya::DosyaHatasi::Tur::Genel, r.kod,
                                     QStringLiteral("Resim kodlanamadı: %1").arg(r.kod));
        return bayt;
    }

    // Must run before a QPainter is opened on the writer, so that the first page already has this
    // size. Without margins, width() and height() cover the whole sheet; at 300 dpi an A3 page
    // lying on its side is about 4960 units wide.
    static void pdf_hazirla(QPdfWriter& w, QPageSize::PageSizeId boy, QPageLayout::Orientation yon)
    {
        w.setPageSize(QPageSize(boy));
        w.setPageOrientation(yon);
        w.setPageMargins(QMarginsF(0, 0, 0, 0));
        w.setResolution(300);
    }

    static QByteArray cizim_pdf(const Resim& r)
    {
        Zar z(r.tohum);
        QByteArray bayt;
        QBuffer tampon(&bayt);
        tampon.open(QIODevice::WriteOnly);
        {
            // The inner block matters: at its end the painter closes before the writer, and the
            // writer then completes the PDF. Returning the bytes earlier would hand out an
            // unfinished file.
            QPdfWriter yazici(&tampon);
            pdf_hazirla(yazici, QPageSize::A3, QPageLayout::Landscape);
            QPainter p(&yazici);
            const int w = yazici.width(), h = yazici.height();
            p.setPen(QPen(Qt::black, 5));
            p.drawRect(QRect(60, 60, w - 120, h - 120));
            for (int i = 0; i < 40; ++i) {
                p.setPen(QPen(Qt::black, z.aralik(2, 6)));
                // The largest left edge plus the largest width is w - 900 + 700, so boxes stay at
                // least 200 units from the right edge, and likewise from the bottom.
                const QRect kutu(z.aralik(200, w - 900), z.aralik(200, h - 900), z.aralik(100, 700), z.aralik(100, 700));
                if (z.olasi(0.5))
                    p.drawRect(kutu);
                else
                    p.drawEllipse(kutu);
                p.drawLine(kutu.center(), QPoint(z.aralik(200, w - 200), z.aralik(200, h - 200)));
            }
            p.setFont(pdf::yazi(16));
            p.drawText(QRect(w - 2400, h - 500, 2300, 400), Qt::AlignLeft, r.kod + QLatin1Char(' ') + r.rev);
        }
        return bayt;
    }

    QByteArray ek_pdf() const
    {
        QByteArray bayt;
        QBuffer tampon(&bayt);
        tampon.open(QIODevice::WriteOnly);
        {
            QPdfWriter yazici(&tampon);
            pdf_hazirla(yazici, QPageSize::A4, QPageLayout::Portrait);
            QPainter p(&yazici);
            for (int n = 1; n <= 2; ++n) {
                // The painter opens on the first page by itself; a call before page 1 would leave
                // an empty sheet in front.
                if (n > 1)
                    yazici.newPage();
                p.setFont(pdf::yazi(12));
                p.drawText(QRect(250, 250, yazici.width() - 500, 600), Qt::TextWordWrap,
                           QStringLiteral("AB Uygunluk Beyanı — İmalatçı ÖRNEK Makine (kurgusal) — ") +
                               QString::number(n) + QStringLiteral(" / 2"));
                p.drawRect(QRect(250, 900, yazici.width() - 500, yazici.height() - 1400));
            }
        }
        return bayt;
    }
};

// Sets the program clock to a fixed moment while the manual is made and saved.
struct SabitSaat {
    // The change applies to the whole program and not only to this manual, so the object must live
    // just as long as the fixed time is wanted. The destructor hands over an empty function on
    // every way out, exceptions included.
    explicit SabitSaat(const QDateTime& t) { zaman::saat_ayarla([t] { return t; }); }
    ~SabitSaat() { zaman::saat_ayarla({}); }
};

const Iki MAKINELER[] = {
    {"ŞDM-200 Şişe Doldurma Makinesi", "ŞDM-200 Bottle Filling Machine"},
    {"KPK-40 Kapaklama Makinesi", "KPK-40 Capping Machine"},
    {"ETK-12 Etiketleme Makinesi", "ETK-12 Labelling Machine"},
    {"PLT-8 Paletleme Robotu", "PLT-8 Palletising Robot"},
};

}  // namespace

// The order is fixed: the skeleton first, then the paragraph lengths, which need all of it, then
// the record, the published revision with its later edits, and at the end the files. The source
// files are written before the document that links to them. Exceptions are passed on to the
// caller.
belge::Belge kilavuz(const Ayar& ayar, const QString& klasor, Ozet* ozet)
{
    pdf::uygulama_hazirla();
    Uretici u(ayar);
    u.iskelet();
    u.olcekle();

    // The cover.
    const Iki& makine = u.z.sec(MAKINELER);
    // The cover is drawn from the main sequence after the skeleton, so a change here leaves
    // structure and texts alone but moves the edits made after publication.
    Deger kapak = Deger::object();
    kapak["belge_adi"] = Deger{{"tr", "Kullanım Kılavuzu"}, {"en", "Operating Instructions"}};
    kapak["makine"] = iki(makine);
    // Padded to four digits: seed 7 gives "ÖRN-0007".
    kapak["makine_seri_no"] = json::s(QStringLiteral("ÖRN-%1").arg(ayar.tohum, 4, 10, QLatin1Char('0')));
    kapak["firma"] = Deger{{"tr", "ÖRNEK Makine İmalat A.Ş. (kurgusal)"}, {"en", "ÖRNEK Makine İmalat A.Ş. (fictitious)"}};
    kapak["belge_no"] = json::s(QStringLiteral("KLV-2026-%1").arg(ayar.tohum, 4, 10, QLatin1Char('0')));
    kapak["proje_kodu"] = json::s(QStringLiteral("PRJ-%1").arg(1000 + ayar.tohum));
    // The customer is still open in some seeds: its placeholders become fill-in places.
    kapak["musteri"] = u.z.olasi(0.7) ? Deger("Müşteri Gıda San. Tic. Ltd. Şti.") : Deger("");
    kapak["hazirlayan"] = "Kullanıcı A";
    kapak["kontrol_eden"] = "Kullanıcı B";
    kapak["onaylayan"] = "Kullanıcı Ç";
    kapak["tarih"] = "02.03.2026";

    Deger bloklar = Deger::array();
    // Moves the blocks out, so from here on the elements are empty shells and the document is the
    // one to change.
    for (Oge& o : u.ogeler)
        bloklar.push_back(std::move(o.blok));
    u.ozet.blok = static_cast<int>(bloklar.size());

    Deger kayit = Deger::object();
    kayit["bicim"] = json::s(nv::BICIM);
    kayit["kimlik"] = json::s(u.kimlik("n"));
    kayit["tur"] = "kullanim_kilavuzu";
    kayit["surum"] = 1;
    kayit["diller"] = Deger::array({"tr", "en"});
    kayit["kapak"] = std::move(kapak);
    kayit["qr"] = "";
    kayit["icindekiler"] = ayar.icindekiler;
    kayit["kaynak_klasoru"] = json::s(KAYNAKLAR);
    kayit["olusturuldu"] = "05.01.2026 09:30";
    kayit["degisti"] = "05.01.2026 09:30";
    kayit["bloklar"] = std::move(bloklar);
    kayit["gecmis"] = Deger::array();
    kayit["yayinlar"] = Deger::array();

    // Set before the document object exists and kept until the function returns, so a time read
    // from the program clock while the record is built or saved is this one. The day matches the
    // date on the cover.
    const SabitSaat saat(QDateTime(QDate(2026, 3, 2), QTime(14, 5)));
    belge::Belge b(kayit);
    if (u.yayinli) {
        // Revision R00 was published; since then some blocks changed and one was removed.
        yayin::KayitGirdisi g;
        g.diller = QStringList{QStringLiteral("tr"), QStringLiteral("en")};
        g.tarih = QStringLiteral("20.01.2026");
        g.zaman = QStringLiteral("20.01.2026 16:40");
        g.adlar = Deger{{"hazirlayan", "Kullanıcı A"}, {"onaylayan", "Kullanıcı Ç"}};
        // The record is taken from the untouched document; the edits below must come after it, or
        // there would be no difference between the published and the current state.
        b.yayinlar.push_back(yayin::kayit_olustur(b, g));
        b._kayitli_yenile();
        int degisen = 0;
        for (int i = 0; i < b.bloklar.size(); ++i) {
            Deger& x = b.bloklar[i];
            const QString tur = json::metin(x["tur"]);
            // About one paragraph or warning in seventeen gets an extra sentence; the draw is made
            // only for these two kinds. The page estimate in the summary dates from before these
            // edits.
            if ((tur == QLatin1String("paragraf") || tur == QLatin1String("guvenlik_uyarisi")) && u.z.olasi(0.06)) {
                // Called ahead of the change, while the block still has its old text.
                b._degisecek(x);
                x["metin"]["tr"] = json::s(json::metin(x["metin"]["tr"]) + QStringLiteral(" Bu cümle R01 ile eklendi."));
                if (!json::metin(x["metin"]["en"]).isEmpty())
                    x["metin"]["en"] = json::s(json::metin(x["metin"]["en"]) + QStringLiteral(" This sentence came with R01."));
                ++degisen;
            }
        }
        // Removes the first paragraph from the middle onwards and stops at once, as the list has
        // changed under the loop. The two counters follow, so the summary describes the document
        // as saved.
        for (int i = b.bloklar.size() / 2; i < b.bloklar.size(); ++i)
            if (json::metin(b.bloklar[i]["tur"]) == QLatin1String("paragraf")) {
                b.blok_sil(json::metin(b.bloklar[i]["kimlik"]));
                --u.ozet.paragraf;
                --u.ozet.blok;
                break;
            }
    }

    u.kaynaklar(QDir(klasor).filePath(KAYNAKLAR));
    b.kaydet(QDir(klasor).filePath(dosya_adi(ayar.tohum)));
    // Copied last, because kaynaklar() still adds the picture sizes. The pointer may be null, and
    // after an exception the caller's summary is untouched.
    if (ozet)
        *ozet = u.ozet;
    return b;
}

}  // namespace nv::uretec
