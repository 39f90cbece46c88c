/*
 * Keeps the interface texts in a fixed table, one row per key and one column per language, and
 * turns keys into strings. A row's number is its TextKey value and a column's number is the
 * position of the language in Codes, so the table, the key list and the display names must keep
 * the same two orders. A lookup in the current language goes from Language through IndexOfCode to
 * a column, then into Texts(), which holds the table as strings from first use on. Language is
 * read again on each such lookup, so no setup call is needed.
 */
#include "localization/MultiLanguages.h"

namespace game {

namespace {

using Row = std::array<const char*, MultiLanguages::LanguageCount>;

// One row per key in TextKey order; columns en, ru, es, de, pt, kr, jp, cn.
constexpr Row Table[] = {
    // START_GAME
    {"Start game", "Играть", "Empezar juego", "Spiel beginnen", "Começar o jogo", "게임을 시작하다", "ゲームを始める",
     "开始游戏"},
    // SETTINGS
    {"Settings", "Настройки", "Ajustes", "Einstellungen", "Configurações", "설정", "設定", "设置"},
    // MORE_GAMES
    {"More games", "Другие игры", "Más juegos", "Weitere Spiele", "Mais jogos", "더 많은 게임", "その他のゲーム",
     "更多游戏"},
    // EXIT
    {"Exit", "Выход", "Salir", "Beenden", "Sair", "나가기", "終了", "退出"},
    // QUALITY
    {"Quality", "Качество", "Calidad", "Qualität", "Qualidade", "품질", "画質", "质量"},
    // LANGUAGE
    {"Language", "Язык", "Idioma", "Sprache", "Idioma", "언어", "言語", "语言"},
    // INVENTORY
    {"Inventory", "Инвентарь", "Inventario", "Inventar", "Inventário", "인벤토리", "インベントリ", "库存"},
    // SHOP
    {"Shop", "Магазин", "Tienda", "Laden", "Loja", "상점", "ショップ", "商店"},
    // CLOSE
    {"Close", "Закрыть", "Cerrar", "Schließen", "Fechar", "닫기", "閉じる", "关闭"},
    // PAUSE
    {"Pause", "Пауза", "Pausa", "Pause", "Pausa", "일시 정지", "一時停止", "暂停"},
    // RESUME
    {"Resume", "Продолжить", "Continuar", "Weiter", "Continuar", "계속하기", "再開", "继续"},
    // MAIN_MENU
    {"Main menu", "Главное меню", "Menú principal", "Hauptmenü", "Menu principal", "메인 메뉴", "メインメニュー",
     "主菜单"},
    // RESTART_GAME
    {"Revive and earn more money", "Воскреснуть и заработать ещё", "Revivir y ganar más dinero",
     "Wiederbeleben und mehr Geld verdienen", "Reviver e ganhar mais dinheiro", "부활해서 돈 더 벌기",
     "復活してもっと稼ごう", "复活(为了赚取更多的金钱)"},
    // START_MESSAGE
    {"Get ready!", "Приготовьтесь!", "¡Prepárate!", "Bereitmachen!", "Prepare-se!", "준비하세요!", "準備はいいか！",
     "做好准备！"},
    // SPAWN_MESSAGE
    {"Zombies are coming...", "Зомби приближаются...", "Se acercan los zombies...", "Die Zombies kommen...",
     "Os zumbis estão chegando...", "좀비가 다가옵니다...", "ゾンビが迫ってくる...", "僵尸即将来临..."},
    // SHOP_MESSAGE
    {"The wave is over. The door to the shop is open again.", "Волна закончилась. Дверь в магазин снова открыта.",
     "La oleada ha terminado. La puerta de la tienda está abierta de nuevo.",
     "Die Welle ist vorbei. Die Tür zum Laden ist wieder offen.",
     "A onda acabou. A porta da loja está aberta novamente.", "웨이브가 끝났습니다. 상점 문이 다시 열렸습니다.",
     "波は終わった。 お店への扉がまた開いています。", "浪潮结束了。 商店的大门再次开放。"},
    // GAME_OVER_MESSAGE
    {"You died...", "Вы погибли...", "Has muerto...", "Sie sind gestorben...", "Você morreu...", "당신은 죽었습니다...",
     "あなたは死んだ...", "你失败了..."},
    // SKIP
    {"Skip", "Пропустить", "Omitir", "Überspringen", "Pular", "건너뛰기", "スキップ", "跳过"},
    // TUTORIAL
    {"Tutorial", "Обучение", "Tutorial", "Tutorial", "Tutorial", "튜토리얼", "チュートリアル", "教程"},
    // INTERNET_MESSAGE
    {"This feature works only when the internet is on", "Эта функция работает только при подключении к интернету",
     "Esta función solo está disponible con conexión a internet",
     "Diese Funktion ist nur mit Internetverbindung verfügbar", "Este recurso só funciona com a internet ligada",
     "이 기능은 인터넷이 연결되어 있을 때만 작동합니다", "この機能はインターネット接続時のみ使用できます",
     "此功能仅在互联网开启时有效"},
    // ERROR_MESSAGE
    {"An unknown error occurred, please try again later...", "Произошла неизвестная ошибка, попробуйте позже...",
     "Se ha producido un error desconocido, inténtalo más tarde...",
     "Ein unbekannter Fehler ist aufgetreten, bitte versuchen Sie es später erneut...",
     "Ocorreu um erro desconhecido, tente novamente mais tarde...",
     "알 수 없는 오류가 발생했습니다. 잠시 후 다시 시도해 주세요...",
     "不明なエラーが発生しました。しばらくしてからもう一度お試しください...", "发生未知错误，请稍后再试..."},
    // ERROR_SERVER
    {"There was an error downloading the data, please try again later...",
     "Ошибка при загрузке данных, попробуйте позже...",
     "Se ha producido un error al descargar los datos, inténtalo más tarde...",
     "Beim Herunterladen der Daten ist ein Fehler aufgetreten, bitte versuchen Sie es später erneut...",
     "Ocorreu um erro ao baixar os dados, tente novamente mais tarde...",
     "데이터를 다운로드하는 중 오류가 발생했습니다. 잠시 후 다시 시도해 주세요...",
     "データのダウンロード中にエラーが発生しました。しばらくしてからもう一度お試しください...",
     "下载数据时出错，请稍后再试..."},
    // GAME_TUTORIAL_1
    {"Welcome to the game!", "Добро пожаловать в игру!", "¡Bienvenido al juego!", "Willkommen im Spiel!",
     "Bem-vindo ao jogo!", "게임에 오신 것을 환영합니다!", "ゲームへようこそ！", "欢迎来到游戏！"},
    // GAME_TUTORIAL_2
    {"Come to the window.", "Подойдите к окну.", "Ve hacia la ventana.", "Gehen Sie zum Fenster.", "Vá até a janela.",
     "창문으로 가세요.", "窓まで行こう。", "来到窗边。"},
    // GAME_TUTORIAL_3
    {"Hold the button to block the passage from the zombies.",
     "Удерживайте кнопку, чтобы закрыть проход от зомби.",
     "Mantén pulsado el botón para bloquear el paso a los zombies.",
     "Halten Sie die Taste gedrückt, um den Durchgang vor den Zombies zu versperren.",
     "Segure o botão para bloquear a passagem dos zumbis.", "버튼을 길게 눌러 좀비가 지나가지 못하게 막으세요.",
     "ボタンを長押しして、ゾンビの通り道をふさごう。", "按住按钮阻止僵尸通过。"},
    // GAME_TUTORIAL_4
    {"Zombies are coming! Kill them, protect yourself!", "Зомби идут! Убейте их, защитите себя!",
     "¡Vienen los zombies! ¡Mátalos y protégete!", "Die Zombies kommen! Töten Sie sie und schützen Sie sich!",
     "Os zumbis estão chegando! Mate-os e proteja-se!", "좀비가 몰려옵니다! 좀비를 처치하고 자신을 지키세요!",
     "ゾンビが来た！倒して身を守ろう！", "僵尸来了！ 击败他们，保护自己！"},
    // GAME_TUTORIAL_5
    {"You survived this wave! Go to the shop to buy more powerful weapon.",
     "Вы пережили эту волну! Идите в магазин и купите оружие помощнее.",
     "¡Has sobrevivido a esta oleada! Ve a la tienda a comprar un arma más potente.",
     "Sie haben diese Welle überlebt! Gehen Sie in den Laden und kaufen Sie eine stärkere Waffe.",
     "Você sobreviveu a esta onda! Vá à loja comprar uma arma mais poderosa.",
     "이번 웨이브에서 살아남았습니다! 상점에 가서 더 강력한 무기를 사세요.",
     "このウェーブを生き延びた！ショップでもっと強力な武器を買おう。",
     "你幸存下来了！ 去商店购买更强大的武器。"},
    // GAME_TUTORIAL_6
    {"Go back and continue to defend yourself against the zombies. Save this world!",
     "Возвращайтесь и продолжайте защищаться от зомби. Спасите этот мир!",
     "Vuelve y sigue defendiéndote de los zombies. ¡Salva este mundo!",
     "Gehen Sie zurück und verteidigen Sie sich weiter gegen die Zombies. Retten Sie diese Welt!",
     "Volte e continue se defendendo dos zumbis. Salve este mundo!",
     "돌아가서 계속 좀비로부터 자신을 지키세요. 이 세상을 구하세요!",
     "戻って、ゾンビから身を守り続けよう。この世界を救おう！", "回去继续保护自己免受僵尸的伤害。 拯救这个世界！"},
    // LEVEL_SHOP_MESSAGE
    {"Do you want to open a passage to this level for", "Открыть проход на этот уровень за",
     "¿Quieres abrir un pasaje a este nivel por", "Möchten Sie den Durchgang zu dieser Ebene öffnen für",
     "Você deseja abrir uma passagem para esse nível por", "당신은이 수준으로 통로를 열고 싶습니까",
     "このレベルへの通路を開きますか", "你想打开这个级别的通道吗"},
    // YES
    {"Yes", "Да", "Sí", "Ja", "Sim", "예", "はい", "是"},
    // NO
    {"No", "Нет", "No", "Nein", "Não", "아니요", "いいえ", "否"},
    // ZOMBIES
    {"Zombies", "Зомби", "Zombies", "Zombies", "Zumbis", "좀비", "ゾンビ", "僵尸"},
    // ZOMBIE_COUNT
    {"Kill count", "Убито", "Bajas", "Abschüsse", "Abates", "처치 수", "撃破数", "击败"},
    // SCORE
    {"Score", "Счёт", "Puntuación", "Punkte", "Pontuação", "점수", "スコア", "得分"},
    // CURRENT_WAVE
    {"Wave", "Волна", "Oleada", "Welle", "Onda", "웨이브", "波", "波"},
    // RECOVERY
    {"Revival for advertising", "Воскрешение за просмотр рекламы", "Revivir viendo un anuncio",
     "Wiederbelebung gegen Werbung", "Reviver assistindo a um anúncio", "광고 보고 부활하기", "広告を見て復活",
     "广告的复活"},
    // SCORE_TABLE
    {"Rating", "Рейтинг", "Clasificación", "Rangliste", "Classificação", "순위", "ランキング", "评分"},
    // RATE_US
    {"Did you like the game? Please rate us.", "Понравилась игра? Пожалуйста, оцените нас.",
     "¿Te ha gustado el juego? Valóranos, por favor.", "Hat Ihnen das Spiel gefallen? Bitte bewerten Sie uns.",
     "Gostou do jogo? Avalie-nos, por favor.", "게임이 마음에 드셨나요? 평가해 주세요.",
     "ゲームは気に入りましたか？評価をお願いします。", "你喜欢这个游戏吗？ 请评价我们。"},
    // RATE_YES
    {"Rate", "Оценить", "Valorar", "Bewerten", "Avaliar", "평가하기", "評価する", "去评分"},
    // RATE_LATER
    {"Later", "Позже", "Más tarde", "Später", "Mais tarde", "나중에", "あとで", "以后再说"},
    // PLANK_SHOP
    {"Planks upgrade", "Улучшение досок", "Mejora de tablones", "Bretter verbessern", "Melhoria de tábuas",
     "판자 강화", "板の強化", "木板升级"},
    // PLANK_0
    {"Wooden rotten", "Гнилые доски", "Madera podrida", "Morsches Holz", "Madeira podre", "썩은 나무", "腐った木",
     "木板"},
    // PLANK_1
    {"Wooden strong", "Прочные доски", "Madera resistente", "Starkes Holz", "Madeira resistente", "튼튼한 나무",
     "頑丈な木", "实木板"},
    // PLANK_2
    {"Wooden armored", "Бронированные доски", "Madera blindada", "Gepanzertes Holz", "Madeira blindada", "강화 나무",
     "装甲木材", "木制装甲"},
    // PLANK_3
    {"Metal", "Металл", "Metal", "Metall", "Metal", "금속", "金属", "金属"},
    // PLANK_4
    {"Metal armored", "Бронированный металл", "Metal blindado", "Gepanzertes Metall", "Metal blindado", "강화 금속",
     "装甲金属", "金属装甲"},
    // SKINS_SHOP
    {"Weapons upgrade", "Улучшение оружия", "Mejora de armas", "Waffen verbessern", "Melhoria de armas", "무기 강화",
     "武器の強化",
     "武器收集(所有碎片都隐藏在不同的场景中,到达暗门或者隐藏位置会出现<打开>按钮,即可打开暗门收集材料)"},
    // SKIN_TUTORIAL_1
    {"In the secret room you found one detail for upgrade weapon. Go to the upgrade shop.",
     "В тайной комнате вы нашли деталь для улучшения оружия. Идите в магазин улучшений.",
     "En la habitación secreta has encontrado una pieza para mejorar un arma. Ve a la tienda de mejoras.",
     "Im geheimen Raum haben Sie ein Teil für eine Waffenverbesserung gefunden. Gehen Sie zum Verbesserungsladen.",
     "Na sala secreta você encontrou uma peça para melhorar uma arma. Vá à loja de melhorias.",
     "비밀의 방에서 무기 강화 부품을 하나 찾았습니다. 강화 상점으로 가세요.",
     "秘密の部屋で武器強化のパーツを見つけた。強化ショップへ行こう。",
     "在秘密房间，你找到了升级武器的一个细节。 去升级商店。"},
    // SKIN_TUTORIAL_2
    {"When you collect all details for weapon, you can use the upgrade.",
     "Соберите все детали для оружия, и вы сможете применить улучшение.",
     "Cuando reúnas todas las piezas de un arma, podrás usar la mejora.",
     "Wenn Sie alle Teile für eine Waffe gesammelt haben, können Sie die Verbesserung verwenden.",
     "Quando você juntar todas as peças de uma arma, poderá usar a melhoria.",
     "무기의 부품을 모두 모으면 강화를 사용할 수 있습니다.", "武器のパーツをすべて集めると、強化を使えるようになる。",
     "当您收集武器的所有细节时，您可以使用升级。"},
    // WAVE_SURVIVED
    {"Wave survived!", "Волна отбита!", "¡Oleada superada!", "Welle überstanden!", "Onda superada!",
     "웨이브 돌파!", "ウェーブ突破！", "成功抵御本波攻势！"},
    // CONTROLS
    {"Controls", "Управление", "Controles", "Steuerung", "Controles", "조작", "操作", "操作"},
    // SOUND
    {"Sound", "Звук", "Sonido", "Ton", "Som", "사운드", "サウンド", "声音"},
    // DISPLAY
    {"Display", "Экран", "Pantalla", "Anzeige", "Tela", "화면", "画面", "显示"},
    // LOOK_SENSITIVITY_X
    {"Look sensitivity, horizontal", "Чувствительность обзора по горизонтали", "Sensibilidad de la vista horizontal", "Blickempfindlichkeit horizontal", "Sensibilidade da visão horizontal", "가로 시점 감도", "視点感度（左右）", "水平视角灵敏度"},
    // LOOK_SENSITIVITY_Y
    {"Look sensitivity, vertical", "Чувствительность обзора по вертикали", "Sensibilidad de la vista vertical", "Blickempfindlichkeit vertikal", "Sensibilidade da visão vertical", "세로 시점 감도", "視点感度（上下）", "垂直视角灵敏度"},
    // INVERT_Y
    {"Invert vertical look", "Инвертировать обзор по вертикали", "Invertir la vista vertical", "Vertikalen Blick umkehren", "Inverter a visão vertical", "세로 시점 반전", "上下の視点を反転", "反转垂直视角"},
    // MOUSE_SMOOTHING
    {"Mouse smoothing", "Сглаживание мыши", "Suavizado del ratón", "Mausglättung", "Suavização do mouse", "마우스 스무딩", "マウススムージング", "鼠标平滑"},
    // AIM_SENSITIVITY
    {"Aim sensitivity", "Чувствительность при прицеливании", "Sensibilidad al apuntar", "Empfindlichkeit beim Zielen", "Sensibilidade ao mirar", "조준 감도", "エイム時の感度", "瞄准灵敏度"},
    // AIM_MODE
    {"Aim mode", "Режим прицеливания", "Modo de apuntado", "Zielmodus", "Modo de mira", "조준 방식", "エイムの方式", "瞄准方式"},
    // AIM_HOLD
    {"Hold", "Удерживать", "Mantener", "Halten", "Segurar", "누르고 있기", "長押し", "按住"},
    // AIM_TOGGLE
    {"Toggle", "Переключать", "Alternar", "Umschalten", "Alternar", "전환", "切り替え", "切换"},
    // FIELD_OF_VIEW
    {"Field of view", "Поле зрения", "Campo de visión", "Sichtfeld", "Campo de visão", "시야각", "視野角", "视野"},
    // KEY_BINDINGS
    {"Key bindings", "Назначение клавиш", "Asignación de teclas", "Tastenbelegung", "Atribuição de teclas", "키 설정", "キー割り当て", "按键设置"},
    // RESET_KEYS
    {"Reset keys", "Сбросить клавиши", "Restablecer teclas", "Tasten zurücksetzen", "Redefinir teclas", "키 초기화", "キーを初期化", "恢复默认按键"},
    // PRESS_KEY
    {"Press a key...", "Нажмите клавишу...", "Pulsa una tecla...", "Taste drücken...", "Pressione uma tecla...", "키를 누르세요...", "キーを押してください...", "请按键..."},
    // KEY_SWAPPED
    {"That key was taken. Swapped with:", "Эта клавиша была занята. Обмен с:", "Esa tecla estaba en uso. Intercambiada con:", "Diese Taste war belegt. Getauscht mit:", "Essa tecla estava em uso. Trocada com:", "이미 쓰인 키입니다. 서로 바꾼 동작:", "そのキーは使用中でした。入れ替え先：", "该键已被占用，已与其交换："},
    // CONTROLLER_SENSITIVITY
    {"Controller sensitivity", "Чувствительность геймпада", "Sensibilidad del mando", "Controller-Empfindlichkeit", "Sensibilidade do controle", "컨트롤러 감도", "コントローラー感度", "手柄灵敏度"},
    // CONTROLLER_INVERT_Y
    {"Invert controller vertical look", "Инвертировать геймпад по вертикали", "Invertir el eje vertical del mando", "Controller vertikal umkehren", "Inverter o eixo vertical do controle", "컨트롤러 세로 반전", "コントローラーの上下反転", "反转手柄垂直视角"},
    // RUMBLE
    {"Controller vibration", "Вибрация геймпада", "Vibración del mando", "Controller-Vibration", "Vibração do controle", "컨트롤러 진동", "コントローラーの振動", "手柄震动"},
    // MASTER_VOLUME
    {"Master volume", "Общая громкость", "Volumen general", "Gesamtlautstärke", "Volume geral", "전체 음량", "全体の音量", "主音量"},
    // MUSIC_VOLUME
    {"Music volume", "Громкость музыки", "Volumen de la música", "Musiklautstärke", "Volume da música", "음악 음량", "音楽の音量", "音乐音量"},
    // EFFECTS_VOLUME
    {"Effects volume", "Громкость эффектов", "Volumen de los efectos", "Effektlautstärke", "Volume dos efeitos", "효과음 음량", "効果音の音量", "音效音量"},
    // MUTE
    {"Mute", "Без звука", "Silenciar", "Stumm", "Sem som", "음소거", "ミュート", "静音"},
    // FULLSCREEN
    {"Fullscreen", "Полноэкранный режим", "Pantalla completa", "Vollbild", "Tela cheia", "전체 화면", "フルスクリーン", "全屏"},
    // VSYNC
    {"Vertical sync", "Вертикальная синхронизация", "Sincronización vertical", "Vertikale Synchronisation", "Sincronização vertical", "수직 동기화", "垂直同期", "垂直同步"},
    // FRAME_RATE_CAP
    {"Frame rate limit", "Ограничение частоты кадров", "Límite de fotogramas", "Bildratenbegrenzung", "Limite de quadros", "프레임 제한", "フレームレート上限", "帧率上限"},
    // UNLIMITED
    {"Unlimited", "Без ограничения", "Sin límite", "Unbegrenzt", "Ilimitado", "무제한", "無制限", "无限制"},
    // SHOW_FPS
    {"Show frame rate", "Показывать частоту кадров", "Mostrar los fotogramas por segundo", "Bildrate anzeigen", "Mostrar a taxa de quadros", "프레임 수 표시", "フレームレートを表示", "显示帧率"},
    // ACTION_MOVE_FORWARD
    {"Move forward", "Вперёд", "Avanzar", "Vorwärts", "Andar para a frente", "앞으로 이동", "前進", "前进"},
    // ACTION_MOVE_BACK
    {"Move back", "Назад", "Retroceder", "Rückwärts", "Andar para trás", "뒤로 이동", "後退", "后退"},
    // ACTION_MOVE_LEFT
    {"Move left", "Влево", "Izquierda", "Links", "Esquerda", "왼쪽으로 이동", "左へ移動", "向左"},
    // ACTION_MOVE_RIGHT
    {"Move right", "Вправо", "Derecha", "Rechts", "Direita", "오른쪽으로 이동", "右へ移動", "向右"},
    // ACTION_JUMP
    {"Jump", "Прыжок", "Saltar", "Springen", "Pular", "점프", "ジャンプ", "跳跃"},
    // ACTION_RUN
    {"Run", "Бег", "Correr", "Rennen", "Correr", "달리기", "ダッシュ", "奔跑"},
    // ACTION_RELOAD
    {"Reload", "Перезарядка", "Recargar", "Nachladen", "Recarregar", "재장전", "リロード", "换弹"},
    // ACTION_AIM
    {"Aim", "Прицеливание", "Apuntar", "Zielen", "Mirar", "조준", "エイム", "瞄准"},
    // ACTION_FIRE
    {"Fire", "Огонь", "Disparar", "Schießen", "Atirar", "사격", "射撃", "射击"},
    // ACTION_USE
    {"Use / nail planks", "Действие / прибить доски", "Usar / clavar tablas", "Benutzen / Bretter nageln", "Usar / pregar tábuas", "사용 / 판자 박기", "使う／板を打ち付ける", "使用／钉木板"},
    // ACTION_HEAL
    {"Heal", "Лечение", "Curarse", "Heilen", "Curar", "치료", "回復", "治疗"},
    // ACTION_SLOT
    {"Weapon slot", "Ячейка оружия", "Ranura de arma", "Waffenfach", "Espaço de arma", "무기 슬롯", "武器スロット", "武器栏位"},
    // ACTION_NEXT_WEAPON
    {"Next weapon", "Следующее оружие", "Arma siguiente", "Nächste Waffe", "Próxima arma", "다음 무기", "次の武器", "下一把武器"},
    // ACTION_PREVIOUS_WEAPON
    {"Previous weapon", "Предыдущее оружие", "Arma anterior", "Vorherige Waffe", "Arma anterior", "이전 무기", "前の武器", "上一把武器"},
    // LANGUAGE_HINT
    {"The language of every text in the game", "Язык всех текстов игры", "El idioma de todos los textos del juego", "Die Sprache aller Texte im Spiel", "O idioma de todos os textos do jogo", "게임의 모든 텍스트 언어", "ゲーム内のすべての文字の言語", "游戏中所有文字的语言"},
    // SHOP_OWNED
    {"Owned", "Куплено", "Comprado", "Gekauft", "Comprado", "보유 중", "購入済み", "已拥有"},
    // SHOP_FULL
    {"Full", "Полно", "Lleno", "Voll", "Cheio", "가득 참", "満タン", "已满"},
    // SHOP_EQUIP
    {"Equip", "Взять", "Equipar", "Nehmen", "Equipar", "장착", "装備", "装备"},
    // SKIN_PARTS
    {"parts", "дет.", "piezas", "Teile", "peças", "부품", "パーツ", "碎片"},
    // SKIN_DAMAGE
    {"damage", "урона", "de daño", "Schaden", "de dano", "피해", "ダメージ", "伤害"},
    // SKIN_USE
    {"Apply", "Применить", "Aplicar", "Anwenden", "Aplicar", "적용", "適用", "使用"},
    // SKIN_COLLECTING
    {"Collecting...", "Сбор...", "Reuniendo...", "Sammeln...", "Coletando...", "수집 중...", "収集中...",
     "收集中..."},
    // ITEM_PISTOL
    {"Pistol", "Пистолет", "Pistola", "Pistole", "Pistola", "권총", "ハンドガン", "手枪"},
    // ITEM_KNIFE
    {"Knife", "Нож", "Cuchillo", "Messer", "Faca", "나이프", "ナイフ", "匕首"},
    // ITEM_SHOTGUN
    {"Shotgun", "Дробовик", "Escopeta", "Schrotflinte", "Espingarda", "샷건", "ショットガン", "霰弹枪"},
    // ITEM_ASSAULT_RIFLE
    {"Assault rifle", "Автомат", "Fusil de asalto", "Sturmgewehr", "Fuzil de assalto", "돌격소총",
     "アサルトライフル", "突击步枪"},
    // ITEM_SUBMACHINE_GUN
    {"Submachine gun", "Пистолет-пулемёт", "Subfusil", "Maschinenpistole", "Submetralhadora", "기관단총",
     "サブマシンガン", "冲锋枪"},
    // ITEM_HAND_GRENADES
    {"Grenades", "Гранаты", "Granadas", "Handgranaten", "Granadas", "수류탄", "手榴弾", "手榴弹"},
    // ITEM_GRENADE_LAUNCHER
    {"Grenade launcher", "Гранатомёт", "Lanzagranadas", "Granatwerfer", "Lança-granadas", "유탄발사기",
     "グレネードランチャー", "榴弹发射器"},
    // ITEM_FLAMETHROWER
    {"Flamethrower", "Огнемёт", "Lanzallamas", "Flammenwerfer", "Lança-chamas", "화염방사기", "火炎放射器",
     "火焰喷射器"},
    // ITEM_MINIGUN
    {"Minigun", "Миниган", "Minigun", "Minigun", "Minigun", "미니건", "ミニガン", "加特林机枪"},
    // ITEM_ROCKET_LAUNCHER
    {"Rocket launcher", "Ракетомёт", "Lanzacohetes", "Raketenwerfer", "Lança-foguetes", "로켓 발사기",
     "ロケットランチャー", "火箭筒"},
    // ITEM_SMOKE_GRENADES
    {"Smoke grenades", "Дымовые гранаты", "Granadas de humo", "Rauchgranaten", "Granadas de fumaça", "연막탄",
     "スモークグレネード", "烟雾弹"},
    // ITEM_FLASH_GRENADES
    {"Flashbangs", "Светошумовые гранаты", "Granadas cegadoras", "Blendgranaten", "Granadas de luz", "섬광탄",
     "フラッシュバン", "闪光弹"},
    // ITEM_FIRST_AID_KIT
    {"First aid kit", "Аптечка", "Botiquín", "Verbandskasten", "Kit médico", "구급상자", "救急キット", "急救包"},
    // SKIN_GOLD_PISTOL
    {"Gold pistol", "Золотой пистолет", "Pistola dorada", "Goldene Pistole", "Pistola dourada", "황금 권총",
     "ゴールドハンドガン", "黄金手枪"},
    // SKIN_CARBON_PISTOL
    {"Carbon pistol", "Карбоновый пистолет", "Pistola de carbono", "Karbon-Pistole", "Pistola de carbono",
     "카본 권총", "カーボンハンドガン", "碳纤维手枪"},
    // SKIN_CAMO_SMG
    {"Camo SMG", "Камуфляжный ПП", "Subfusil de camuflaje", "Tarn-MP", "Submetralhadora camuflada",
     "위장 기관단총", "迷彩サブマシンガン", "迷彩冲锋枪"},
    // SKIN_GOLD_SMG
    {"Gold SMG", "Золотой ПП", "Subfusil dorado", "Goldene MP", "Submetralhadora dourada", "황금 기관단총",
     "ゴールドサブマシンガン", "黄金冲锋枪"},
    // SKIN_CAMO_SHOTGUN
    {"Camo shotgun", "Камуфляжный дробовик", "Escopeta de camuflaje", "Tarn-Schrotflinte", "Espingarda camuflada",
     "위장 샷건", "迷彩ショットガン", "迷彩霰弹枪"},
    // SKIN_CARBON_SHOTGUN
    {"Carbon shotgun", "Карбоновый дробовик", "Escopeta de carbono", "Karbon-Schrotflinte",
     "Espingarda de carbono", "카본 샷건", "カーボンショットガン", "碳纤维霰弹枪"},
    // SKIN_CAMO_RIFLE
    {"Camo rifle", "Камуфляжный автомат", "Fusil de camuflaje", "Tarn-Sturmgewehr", "Fuzil camuflado",
     "위장 소총", "迷彩ライフル", "迷彩步枪"},
    // SKIN_GOLD_RIFLE
    {"Gold rifle", "Золотой автомат", "Fusil dorado", "Goldenes Sturmgewehr", "Fuzil dourado", "황금 소총",
     "ゴールドライフル", "黄金步枪"},
    // SKIN_CARBON_RIFLE
    {"Carbon rifle", "Карбоновый автомат", "Fusil de carbono", "Karbon-Sturmgewehr", "Fuzil de carbono",
     "카본 소총", "カーボンライフル", "碳纤维步枪"},
    // QUALITY_LOW
    {"Low", "Низкое", "Baja", "Niedrig", "Baixa", "낮음", "低", "低"},
    // QUALITY_MEDIUM
    {"Medium", "Среднее", "Media", "Mittel", "Média", "보통", "中", "中"},
    // QUALITY_HIGH
    {"High", "Высокое", "Alta", "Hoch", "Alta", "높음", "高", "高"},
    // QUALITY_ULTRA
    {"Ultra", "Ультра", "Ultra", "Ultra", "Ultra", "최고", "最高", "极致"},
    // PLANK_SELECT
    {"Select", "Выбрать", "Elegir", "Wählen", "Escolher", "선택", "選択", "选择"},
    // KEY_WHEEL_UP
    {"Wheel up", "Колесо вверх", "Rueda arriba", "Mausrad hoch", "Roda para cima", "휠 위로", "ホイール上", "滚轮向上"},
    // KEY_WHEEL_DOWN
    {"Wheel down", "Колесо вниз", "Rueda abajo", "Mausrad runter", "Roda para baixo", "휠 아래로", "ホイール下",
     "滚轮向下"},
    // GAME_TUTORIAL_3_KEYS: GAME_TUTORIAL_3 with the nail key of the key map
    {"Hold {0} to block the passage from the zombies.", "Удерживайте {0}, чтобы закрыть проход от зомби.",
     "Mantén pulsada la tecla {0} para bloquear el paso a los zombies.",
     "Halten Sie {0} gedrückt, um den Durchgang vor den Zombies zu versperren.",
     "Segure {0} para bloquear a passagem dos zumbis.", "{0} 키를 길게 눌러 좀비가 지나가지 못하게 막으세요.",
     "{0}キーを長押しして、ゾンビの通り道をふさごう。", "按住{0}键阻止僵尸通过。"},
    // HINT_MOVE: the four move keys, then the look
    {"{0}: walk    Mouse: look around", "{0}: ходить    Мышь: осмотреться", "{0}: caminar    Ratón: mirar alrededor",
     "{0}: gehen    Maus: umsehen", "{0}: andar    Mouse: olhar em volta", "{0}: 이동    마우스: 둘러보기",
     "{0}：移動    マウス：見回す", "{0}：移动    鼠标：环顾四周"},
    // HINT_NAIL
    {"Hold {0}: nail a plank", "Удерживайте {0}: прибить доску", "Mantén {0}: clavar una tabla",
     "{0} gedrückt halten: ein Brett annageln", "Segure {0}: pregar uma tábua", "{0} 길게 누르기: 판자 박기",
     "{0}長押し：板を打ち付ける", "按住{0}：钉上木板"},
    // HINT_SHOOT: fire, aim, reload
    {"{0}: shoot    {1}: aim    {2}: reload", "{0}: стрелять    {1}: целиться    {2}: перезарядить",
     "{0}: disparar    {1}: apuntar    {2}: recargar", "{0}: schießen    {1}: zielen    {2}: nachladen",
     "{0}: atirar    {1}: mirar    {2}: recarregar", "{0}: 사격    {1}: 조준    {2}: 재장전",
     "{0}：射撃    {1}：照準    {2}：リロード", "{0}：射击    {1}：瞄准    {2}：换弹"},
    // HINT_SHOP
    {"{0}: open the shop", "{0}: открыть магазин", "{0}: abrir la tienda", "{0}: den Laden öffnen",
     "{0}: abrir a loja", "{0}: 상점 열기", "{0}：ショップを開く", "{0}：打开商店"},
    // HINT_HEAL
    {"{0}: use a first-aid kit", "{0}: использовать аптечку", "{0}: usar un botiquín",
     "{0}: einen Verbandskasten benutzen", "{0}: usar um kit de primeiros socorros", "{0}: 구급상자 사용",
     "{0}：救急箱を使う", "{0}：使用急救包"},
    // PROGRESS_NOT_SAVED
    {"Progress cannot be saved right now: new progress may be lost",
     "Сейчас прогресс не сохраняется: новые достижения могут пропасть",
     "Ahora no se puede guardar el progreso: lo nuevo podría perderse",
     "Der Fortschritt kann gerade nicht gespeichert werden: Neues kann verloren gehen",
     "Não é possível salvar o progresso agora: o novo progresso pode ser perdido",
     "지금은 진행 상황을 저장할 수 없습니다. 새 진행 상황이 사라질 수 있습니다",
     "現在進行状況を保存できません。新しい進行状況は失われる可能性があります",
     "目前无法保存进度：新的进度可能会丢失"},
};

// Checks the number of rows only. Two rows in the wrong order still compile and show each other's
// text, so a new key must go to the same place here and in SKORRIN_TEXT_KEYS. A row with fewer
// than eight texts also compiles: its last entries are null pointers, from which Texts() must not
// build strings.
static_assert(std::size(Table) == static_cast<size_t>(TextKey::Count), "one row per text key");

// Made from the same macro list as the TextKey enum, so the name at position i belongs to the key
// with value i, and a key added to the list gets its name without an edit here. TextKey::Count is
// not in the list and has no name.
constexpr std::string_view KeyNames[] = {
#define SKORRIN_TEXT_NAME(key) #key,
    SKORRIN_TEXT_KEYS(SKORRIN_TEXT_NAME)
#undef SKORRIN_TEXT_NAME
};

// Each language is named in its own language, so players can find theirs whatever the current one
// is. The order must be that of Codes, as the index is all that links a name to its code:
// "Deutsch" and "de" are both at 3.
constexpr std::array<const char*, MultiLanguages::LanguageCount> DisplayNames = {
    "English", "Русский", "Español", "Deutsch", "Português", "한국어", "日本語", "中文"};

// The texts as strings, made once, so that lookups hand out references.
const std::array<std::array<std::string, MultiLanguages::LanguageCount>, MultiLanguages::KeyCount>& Texts() {
  // Built during the first call and constant afterwards, which is what lets Text hand out
  // references that stay valid when the language changes. Later calls skip the lambda and return
  // the same array.
  static const auto texts = [] {
    std::array<std::array<std::string, MultiLanguages::LanguageCount>, MultiLanguages::KeyCount> built;
    // Copies each C string of the table to the same row and column, so an index into Table and an
    // index into the strings mean the same text. Each entry has to be a real string, since
    // assigning a null pointer to std::string is undefined.
    for (size_t key = 0; key < built.size(); ++key)
      for (size_t language = 0; language < built[key].size(); ++language) built[key][language] = Table[key][language];
    return built;
  }();
  return texts;
}

// Turns a language code into its column by comparing it with each entry of Codes. The match is
// exact and case-sensitive: "jp" gives 6, while "JP", an empty code or an unlisted one gives -1.
// Callers have to replace the -1 before they use it as an index.
int IndexOfCode(std::string_view code) {
  for (size_t i = 0; i < MultiLanguages::Codes.size(); ++i)
    if (MultiLanguages::Codes[i] == code) return static_cast<int>(i);
  return -1;
}

}  // namespace

// Returns fresh copies that the caller may change freely. Position i is the index SetLanguage
// takes for that name, so a choice from this list can be passed on unchanged as long as the list
// is not sorted.
std::array<std::string, MultiLanguages::LanguageCount> MultiLanguages::GetLanguages() {
  std::array<std::string, LanguageCount> names;
  for (size_t i = 0; i < names.size(); ++i) names[i] = DisplayNames[i];
  return names;
}

// Derives the index from the Language string instead of storing it, so it stays right when
// Language is assigned directly. An unknown code is reported as 0 but left in Language, so a
// result of 0 does not prove that the code is "en".
int MultiLanguages::GetLanguage() {
  const int index = IndexOfCode(Language);
  return index < 0 ? 0 : index;
}

// Compares Language with the value it saw at the previous call and adds one when they differ. The
// count moves only inside a call: several changes between two calls add one, and a change that is
// undone before the next call adds nothing. Only whether two results are equal tells a caller
// something; the size of the number does not.
int MultiLanguages::version() {
  // Counted by looking: `Language` is also set directly (the first start).
  static int count = 0;
  // Takes the language in force at the first call as the starting point, so that call returns 0
  // even if the language was changed earlier.
  static std::string seen = Language;
  // Compares the codes themselves, not the column they lead to. Going from an unknown code to "en"
  // therefore counts as a change, though both show the English texts.
  if (Language != seen) {
    // Has to be updated along with the count; otherwise each later call would find the same
    // difference and count it again.
    seen = Language;
    ++count;
  }
  return count;
}

// Stores the code, not the index, as Language is what the lookups read. Text that is already on
// screen does not change through this call; its owner notices through version() and has to fetch
// the text again.
void MultiLanguages::SetLanguage(int language) {
  // Index 0 needs no case of its own, because the fallback is the same code as Codes[0]. For
  // example, 3 stores "de", while 0, 8 and -1 all store "en". The range test comes before the
  // cast, so a negative index never reaches the array.
  Language = language >= 1 && language < LanguageCount ? Codes[static_cast<size_t>(language)] : English;
}

// Finds the column anew on each call, so the next lookup after a change of Language already uses
// the new one. The returned reference stays tied to the language it was fetched in: a caller that
// keeps it goes on showing the old text after a switch.
const std::string& MultiLanguages::Text(TextKey key) {
  const int index = IndexOfCode(Language);
  // Column 0 is English, which makes it the fallback for a code that is not in Codes.
  return Text(key, index < 0 ? 0 : index);
}

// The lookup the other methods build on. Bad input gives a text rather than an error: a key
// outside the list reads as the first row, START_GAME, and a language outside 0 to 7 reads as
// English. A wrong key therefore shows up as "Start game" on the screen.
const std::string& MultiLanguages::Text(TextKey key, int language) {
  size_t row = static_cast<size_t>(key);
  // One comparison covers both ends, since a negative key value turns into a very large number
  // when cast to size_t. TextKey::Count itself is also caught here, as it equals KeyCount.
  if (row >= static_cast<size_t>(KeyCount)) row = 0;
  const size_t column = language >= 0 && language < LanguageCount ? static_cast<size_t>(language) : 0;
  // Both indexes are within range by now, and operator[] does not check them itself.
  return Texts()[row][column];
}

// Works backwards from a finished string, for text whose key is no longer known. It searches the
// `from` column for the row the text begins with, takes that row's text in the `to` column and
// appends the rest unchanged. "Wave: 3" from 0 to 3 matches "Wave", leaves ": 3" and gives "Welle:
// 3". A text in which Format has filled in a "{0}" no longer begins with its own row's text, so it
// has to be made again from its key.
std::optional<std::string> MultiLanguages::Retranslate(std::string_view text, int from, int to) {
  // Unlike Text, a bad index is refused here instead of being read as English, because a search in
  // the wrong column could translate the wrong row.
  if (from < 0 || from >= LanguageCount || to < 0 || to >= LanguageCount || text.empty()) return std::nullopt;
  // The longest text of the table that the shown text starts with, where the
  // rest is nothing or a number after a separator.
  size_t best = KeyCount;
  // Counted in bytes, like all sizes here, so a short word in Japanese or Korean can count for
  // more than its number of characters suggests. The value 0 means that nothing has matched yet.
  size_t bestLength = 0;
  // Goes through all rows instead of stopping at the first match, because a longer match may come
  // later. With "Metal armored 5", PLANK_3 matches first with 5 bytes ("Metal"), then PLANK_4
  // replaces it with 13 ("Metal armored"), so the German result is "Gepanzertes Metall 5".
  for (size_t key = 0; key < static_cast<size_t>(KeyCount); ++key) {
    const std::string& own = Texts()[key][static_cast<size_t>(from)];
    // Skips rows that cannot improve the result. As an equal length is skipped too, the earlier
    // row wins when two keys share a text: Portuguese "Pular" stands for both SKIP and
    // ACTION_JUMP, and comes out in English as "Skip".
    if (own.empty() || own.size() <= bestLength || !text.starts_with(own)) continue;
    // The text is known to start with `own`, so the cut is never past its end. The view points
    // into the caller's text and copies nothing.
    const std::string_view rest = text.substr(own.size());
    const bool whole = rest.empty();
    // Asks for a separator right after the match, so that a table text is not found inside a
    // longer word: "No" does not match "Notes 5", whose rest begins with "t".
    const bool numbered = rest.starts_with(": ") || rest.starts_with(" $") || rest.starts_with(" ");
    // The separator alone is not enough; the rest must also contain a digit somewhere. This keeps
    // "Wave" from matching "Wave survived!", where the rest is " survived!". The digit may have
    // other characters around it, so " $300?" passes.
    if (!whole && !(numbered && rest.find_first_of("0123456789") != std::string_view::npos)) continue;
    // The row and its length must change together: the row picks the translation, and the length
    // decides where the rest of the text is cut off below.
    best = key;
    bestLength = own.size();
  }
  // KeyCount is one past the last row and so cannot be a real match; it is still here only if no
  // row passed the tests. Without this exit the line below would read outside the table.
  if (best == static_cast<size_t>(KeyCount)) return std::nullopt;
  // The rest is not translated or reformatted, so numbers, the dollar sign and punctuation stay as
  // they were. The LEVEL_SHOP_MESSAGE text followed by " $300?" keeps exactly that ending in the
  // new language.
  return Texts()[best][static_cast<size_t>(to)] + std::string(text.substr(bestLength));
}

// Copies the text of the current language from left to right and swaps each "{digit}" for the
// argument with that number. Places are filled by number and not by position, so a translation may
// put them in another order or use one twice. At most ten arguments fit, as a place has a single
// digit. HINT_SHOOT in English with "A", "B" and "C" gives "A: shoot    B: aim    C: reload";
// without the third argument it ends in "{2}: reload".
std::string MultiLanguages::Format(TextKey key, std::initializer_list<std::string_view> args) {
  const std::string& text = Text(key);
  std::string out;
  // A little extra room for arguments longer than the "{0}" they replace. It affects only the
  // number of allocations; a longer result still grows as needed.
  out.reserve(text.size() + 16);
  for (size_t i = 0; i < text.size(); ++i) {
    // The length test has to come first, as it keeps the reads at i + 1 and i + 2 inside the text;
    // a "{0}" at the very end still passes. The value 10 means "no place here" and works only
    // while it is not a valid argument number, hence the limit of ten arguments. For "{1}", '1' -
    // '0' gives 1.
    const size_t index = i + 2 < text.size() && text[i] == '{' && text[i + 2] == '}' ? size_t(text[i + 1] - '0') : 10;
    // Also rejects braces around something other than a digit: a character below '0' becomes a
    // huge size_t, and one above '9' gives 10 or more. Such text, like a place without an
    // argument, is copied as it stands.
    if (index < args.size()) {
      // The argument goes straight to the output and is not searched for places, so an argument
      // that itself contains "{1}" appears literally.
      out += args.begin()[index];
      // Together with the loop's own step this moves past the three characters of the place. A
      // smaller step would leave part of "{0}" in the output.
      i += 2;
    } else {
      // Copies one byte at a time, so a character of several bytes goes through in consecutive
      // rounds and arrives whole.
      out += text[i];
    }
  }
  return out;
}

// Compares the name with each key name, exactly and with case: "EXIT" is found, "Exit" is not. The
// cast from position to key holds because names and enum come from the same list. An empty name
// and "Count" both give nothing.
std::optional<TextKey> MultiLanguages::FindKey(std::string_view name) {
  for (size_t i = 0; i < std::size(KeyNames); ++i)
    if (KeyNames[i] == name) return static_cast<TextKey>(i);
  return std::nullopt;
}

// For keys known only by name at run time. The result is a copy, not a reference as from Text,
// because the fallback is a view that may not outlive the call.
std::string MultiLanguages::TextOf(std::string_view keyName, std::string_view fallback) {
  // Tests whether a key was found, not its value, so START_GAME with value 0 counts as a match.
  if (auto key = FindKey(keyName)) return Text(*key);
  return std::string(fallback);
}

// The reverse of FindKey: passing the result back to it returns the same key. The view points at a
// string literal, so it can be kept for the whole run.
std::string_view MultiLanguages::KeyName(TextKey key) {
  const size_t row = static_cast<size_t>(key);
  // A value outside the list, TextKey::Count included, gives an empty view, where Text would fall
  // back to the first row. An empty name therefore means that the key is not valid.
  return row < std::size(KeyNames) ? KeyNames[row] : std::string_view();
}

}  // namespace game
