<?xml version="1.0" encoding="UTF-8"?>
<!--
  What the library page, the lesson page and the teacher's table of lessons
  share: the install root as the library list names it, paths written for
  document() (the browser's XSLT loads nothing by a raw blank or Cyrillic
  letter), and a table of contents shown as a tree of themes and entries.
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">

  <!-- The install root: the teacher's lesson library (id "iblio4") lies in
       users/teachers/ right below it. -->
  <xsl:template name="install-root">
    <xsl:param name="libraries"/>
    <xsl:value-of select="substring-before(translate($libraries/LIBRARY[@id='iblio4']/@path, '\', '/'), 'users/teachers/')"/>
  </xsl:template>

  <!-- Percent-encoding by UTF-8 bytes of all but ASCII letters, digits and
       "-._~/", as a URL has it: ASCII, U+00A0 to U+07FF (Latin letters with
       marks, Greek, Cyrillic, the apostrophe U+02BC) and U+2000 to U+214F
       (quotes, dashes, the currency signs, "№"). Characters outside these
       tables pass as they are. -->
  <xsl:variable name="pct-safe">ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~/</xsl:variable>
  <xsl:variable name="pct-ascii"><xsl:text> !"#$%&amp;'()*+,-./0123456789:;&lt;=&gt;?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\]^_`abcdefghijklmnopqrstuvwxyz{|}~</xsl:text></xsl:variable>
  <!-- U+00A0 to U+07FF in order: two bytes each. -->
  <xsl:variable name="pct-two-byte"> ¡¢£¤¥¦§¨©ª«¬­®¯°±²³´µ¶·¸¹º»¼½¾¿ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖ×ØÙÚÛÜÝÞßàáâãäåæçèéêëìíîïðñòóôõö÷øùúûüýþÿĀāĂăĄąĆćĈĉĊċČčĎďĐđĒēĔĕĖėĘęĚěĜĝĞğĠġĢģĤĥĦħĨĩĪīĬĭĮįİıĲĳĴĵĶķĸĹĺĻļĽľĿŀŁłŃńŅņŇňŉŊŋŌōŎŏŐőŒœŔŕŖŗŘřŚśŜŝŞşŠšŢţŤťŦŧŨũŪūŬŭŮůŰűŲųŴŵŶŷŸŹźŻżŽžſƀƁƂƃƄƅƆƇƈƉƊƋƌƍƎƏƐƑƒƓƔƕƖƗƘƙƚƛƜƝƞƟƠơƢƣƤƥƦƧƨƩƪƫƬƭƮƯưƱƲƳƴƵƶƷƸƹƺƻƼƽƾƿǀǁǂǃǄǅǆǇǈǉǊǋǌǍǎǏǐǑǒǓǔǕǖǗǘǙǚǛǜǝǞǟǠǡǢǣǤǥǦǧǨǩǪǫǬǭǮǯǰǱǲǳǴǵǶǷǸǹǺǻǼǽǾǿȀȁȂȃȄȅȆȇȈȉȊȋȌȍȎȏȐȑȒȓȔȕȖȗȘșȚțȜȝȞȟȠȡȢȣȤȥȦȧȨȩȪȫȬȭȮȯȰȱȲȳȴȵȶȷȸȹȺȻȼȽȾȿɀɁɂɃɄɅɆɇɈɉɊɋɌɍɎɏɐɑɒɓɔɕɖɗɘəɚɛɜɝɞɟɠɡɢɣɤɥɦɧɨɩɪɫɬɭɮɯɰɱɲɳɴɵɶɷɸɹɺɻɼɽɾɿʀʁʂʃʄʅʆʇʈʉʊʋʌʍʎʏʐʑʒʓʔʕʖʗʘʙʚʛʜʝʞʟʠʡʢʣʤʥʦʧʨʩʪʫʬʭʮʯʰʱʲʳʴʵʶʷʸʹʺʻʼʽʾʿˀˁ˂˃˄˅ˆˇˈˉˊˋˌˍˎˏːˑ˒˓˔˕˖˗˘˙˚˛˜˝˞˟ˠˡˢˣˤ˥˦˧˨˩˪˫ˬ˭ˮ˯˰˱˲˳˴˵˶˷˸˹˺˻˼˽˾˿̴̵̶̷̸̡̢̧̨̛̖̗̘̙̜̝̞̟̠̣̤̥̦̩̪̫̬̭̮̯̰̱̲̳̹̺̻̼͇͈͉͍͎̀́̂̃̄̅̆̇̈̉̊̋̌̍̎̏̐̑̒̓̔̽̾̿̀́͂̓̈́͆͊͋͌̕̚ͅ͏͓͔͕͖͙͚͐͑͒͗͛ͣͤͥͦͧͨͩͪͫͬͭͮͯ͘͜͟͢͝͞͠͡ͰͱͲͳʹ͵Ͷͷ͸͹ͺͻͼͽ;Ϳ΀΁΂΃΄΅Ά·ΈΉΊ΋Ό΍ΎΏΐΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡ΢ΣΤΥΦΧΨΩΪΫάέήίΰαβγδεζηθικλμνξοπρςστυφχψωϊϋόύώϏϐϑϒϓϔϕϖϗϘϙϚϛϜϝϞϟϠϡϢϣϤϥϦϧϨϩϪϫϬϭϮϯϰϱϲϳϴϵ϶ϷϸϹϺϻϼϽϾϿЀЁЂЃЄЅІЇЈЉЊЋЌЍЎЏАБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмнопрстуфхцчшщъыьэюяѐёђѓєѕіїјљњћќѝўџѠѡѢѣѤѥѦѧѨѩѪѫѬѭѮѯѰѱѲѳѴѵѶѷѸѹѺѻѼѽѾѿҀҁ҂҃҄҅҆҇҈҉ҊҋҌҍҎҏҐґҒғҔҕҖҗҘҙҚқҜҝҞҟҠҡҢңҤҥҦҧҨҩҪҫҬҭҮүҰұҲҳҴҵҶҷҸҹҺһҼҽҾҿӀӁӂӃӄӅӆӇӈӉӊӋӌӍӎӏӐӑӒӓӔӕӖӗӘәӚӛӜӝӞӟӠӡӢӣӤӥӦӧӨөӪӫӬӭӮӯӰӱӲӳӴӵӶӷӸӹӺӻӼӽӾӿԀԁԂԃԄԅԆԇԈԉԊԋԌԍԎԏԐԑԒԓԔԕԖԗԘԙԚԛԜԝԞԟԠԡԢԣԤԥԦԧԨԩԪԫԬԭԮԯ԰ԱԲԳԴԵԶԷԸԹԺԻԼԽԾԿՀՁՂՃՄՅՆՇՈՉՊՋՌՍՎՏՐՑՒՓՔՕՖ՗՘ՙ՚՛՜՝՞՟ՠաբգդեզէըթժիլխծկհձղճմյնշոչպջռսվտրցւփքօֆևֈ։֊֋֌֍֎֏֐ְֱֲֳִֵֶַָֹֺֻּֽ֑֖֛֢֣֤֥֦֧֪֚֭֮֒֓֔֕֗֘֙֜֝֞֟֠֡֨֩֫֬֯־ֿ׀ׁׂ׃ׅׄ׆ׇ׈׉׊׋׌׍׎׏אבגדהוזחטיךכלםמןנסעףפץצקרשת׫׬׭׮ׯװױײ׳״׵׶׷׸׹׺׻׼׽׾׿؀؁؂؃؄؅؆؇؈؉؊؋،؍؎؏ؘؙؚؐؑؒؓؔؕؖؗ؛؜؝؞؟ؠءآأؤإئابةتثجحخدذرزسشصضطظعغػؼؽؾؿـفقكلمنهوىيًٌٍَُِّْٕٖٜٟٓٔٗ٘ٙٚٛٝٞ٠١٢٣٤٥٦٧٨٩٪٫٬٭ٮٯٰٱٲٳٴٵٶٷٸٹٺٻټٽپٿڀځڂڃڄڅچڇڈډڊڋڌڍڎڏڐڑڒړڔڕږڗژڙښڛڜڝڞڟڠڡڢڣڤڥڦڧڨکڪګڬڭڮگڰڱڲڳڴڵڶڷڸڹںڻڼڽھڿۀہۂۃۄۅۆۇۈۉۊۋیۍێۏېۑےۓ۔ەۖۗۘۙۚۛۜ۝۞ۣ۟۠ۡۢۤۥۦۧۨ۩۪ۭ۫۬ۮۯ۰۱۲۳۴۵۶۷۸۹ۺۻۼ۽۾ۿ܀܁܂܃܄܅܆܇܈܉܊܋܌܍܎܏ܐܑܒܓܔܕܖܗܘܙܚܛܜܝܞܟܠܡܢܣܤܥܦܧܨܩܪܫܬܭܮܯܱܴܷܸܹܻܼܾ݂݄݆݈ܰܲܳܵܶܺܽܿ݀݁݃݅݇݉݊݋݌ݍݎݏݐݑݒݓݔݕݖݗݘݙݚݛݜݝݞݟݠݡݢݣݤݥݦݧݨݩݪݫݬݭݮݯݰݱݲݳݴݵݶݷݸݹݺݻݼݽݾݿހށނރބޅކއވމފދތލގޏސޑޒޓޔޕޖޗޘޙޚޛޜޝޞޟޠޡޢޣޤޥަާިީުޫެޭޮޯްޱ޲޳޴޵޶޷޸޹޺޻޼޽޾޿߀߁߂߃߄߅߆߇߈߉ߊߋߌߍߎߏߐߑߒߓߔߕߖߗߘߙߚߛߜߝߞߟߠߡߢߣߤߥߦߧߨߩߪ߲߫߬߭߮߯߰߱߳ߴߵ߶߷߸߹ߺ߻߼߽߾߿</xsl:variable>
  <!-- U+2000 to U+214F in order: three bytes each. -->
  <xsl:variable name="pct-three-byte">           ​‌‍‎‏‐‑‒–—―‖‗‘’‚‛“”„‟†‡•‣․‥…‧  ‪‫‬‭‮ ‰‱′″‴‵‶‷‸‹›※‼‽‾‿⁀⁁⁂⁃⁄⁅⁆⁇⁈⁉⁊⁋⁌⁍⁎⁏⁐⁑⁒⁓⁔⁕⁖⁗⁘⁙⁚⁛⁜⁝⁞ ⁠⁡⁢⁣⁤⁥⁦⁧⁨⁩⁪⁫⁬⁭⁮⁯⁰ⁱ⁲⁳⁴⁵⁶⁷⁸⁹⁺⁻⁼⁽⁾ⁿ₀₁₂₃₄₅₆₇₈₉₊₋₌₍₎₏ₐₑₒₓₔₕₖₗₘₙₚₛₜ₝₞₟₠₡₢₣₤₥₦₧₨₩₪₫€₭₮₯₰₱₲₳₴₵₶₷₸₹₺₻₼₽₾₿⃀⃁⃂⃃⃄⃅⃆⃇⃈⃉⃊⃋⃌⃍⃎⃏⃒⃓⃘⃙⃚⃐⃑⃔⃕⃖⃗⃛⃜⃝⃞⃟⃠⃡⃢⃣⃤⃥⃦⃪⃫⃨⃬⃭⃮⃯⃧⃩⃰⃱⃲⃳⃴⃵⃶⃷⃸⃹⃺⃻⃼⃽⃾⃿℀℁ℂ℃℄℅℆ℇ℈℉ℊℋℌℍℎℏℐℑℒℓ℔ℕ№℗℘ℙℚℛℜℝ℞℟℠℡™℣ℤ℥Ω℧ℨ℩KÅℬℭ℮ℯℰℱℲℳℴℵℶℷℸℹ℺℻ℼℽℾℿ⅀⅁⅂⅃⅄ⅅⅆⅇⅈⅉ⅊⅋⅌⅍ⅎ⅏</xsl:variable>

  <xsl:template name="pct-byte">
    <xsl:param name="byte"/>
    <xsl:text>%</xsl:text>
    <xsl:value-of select="substring('0123456789ABCDEF', floor($byte div 16) + 1, 1)"/>
    <xsl:value-of select="substring('0123456789ABCDEF', $byte mod 16 + 1, 1)"/>
  </xsl:template>

  <!-- Halves the path rather than walking it a character at a time: the
       nesting of template calls stays a few levels deep for any length. -->
  <xsl:template name="encode-path">
    <xsl:param name="path"/>
    <xsl:variable name="length" select="string-length($path)"/>
    <xsl:choose>
      <xsl:when test="$length &gt; 1">
        <xsl:call-template name="encode-path">
          <xsl:with-param name="path" select="substring($path, 1, floor($length div 2))"/>
        </xsl:call-template>
        <xsl:call-template name="encode-path">
          <xsl:with-param name="path" select="substring($path, floor($length div 2) + 1)"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:when test="$length = 1">
        <xsl:variable name="c" select="$path"/>
        <xsl:choose>
          <xsl:when test="contains($pct-safe, $c)"><xsl:value-of select="$c"/></xsl:when>
          <xsl:when test="contains($pct-ascii, $c)">
            <xsl:call-template name="pct-byte">
              <xsl:with-param name="byte" select="32 + string-length(substring-before($pct-ascii, $c))"/>
            </xsl:call-template>
          </xsl:when>
          <xsl:when test="contains($pct-two-byte, $c)">
            <xsl:variable name="code" select="160 + string-length(substring-before($pct-two-byte, $c))"/>
            <xsl:call-template name="pct-byte"><xsl:with-param name="byte" select="192 + floor($code div 64)"/></xsl:call-template>
            <xsl:call-template name="pct-byte"><xsl:with-param name="byte" select="128 + $code mod 64"/></xsl:call-template>
          </xsl:when>
          <xsl:when test="contains($pct-three-byte, $c)">
            <xsl:variable name="code" select="8192 + string-length(substring-before($pct-three-byte, $c))"/>
            <xsl:call-template name="pct-byte"><xsl:with-param name="byte" select="224 + floor($code div 4096)"/></xsl:call-template>
            <xsl:call-template name="pct-byte"><xsl:with-param name="byte" select="128 + floor($code div 64) mod 64"/></xsl:call-template>
            <xsl:call-template name="pct-byte"><xsl:with-param name="byte" select="128 + $code mod 64"/></xsl:call-template>
          </xsl:when>
          <xsl:otherwise><xsl:value-of select="$c"/></xsl:otherwise>
        </xsl:choose>
      </xsl:when>
    </xsl:choose>
  </xsl:template>

  <!-- A file of the install tree opened by document(): "\" read as "/". -->
  <xsl:template name="load-path">
    <xsl:param name="path"/>
    <xsl:call-template name="encode-path">
      <xsl:with-param name="path" select="translate($path, '\', '/')"/>
    </xsl:call-template>
  </xsl:template>

  <xsl:template name="toc-css">
    <style type="text/css">
      body { font-family: "Liberation Sans", Arial, sans-serif; font-size: 10pt; background: #ECE9FC; margin: 6px; color: #1a1a40; }
      details { margin-left: .9em; }
      details.library { margin: 0 0 .5em 0; }
      summary { cursor: default; padding: 2px 0; }
      summary.library-name { font-weight: bold; font-size: 11pt; color: #203060; }
      summary.theme { font-weight: bold; color: #344a78; }
      ul.entries { list-style: none; margin: 0 0 0 1.2em; padding: 0; }
      ul.entries li { padding: 1px 0; }
      ul.entries li:before { content: "\2022\00a0"; color: #7a8cb0; }
      a { color: #0b3a8c; text-decoration: none; }
      a:hover { text-decoration: underline; }
      .empty { color: #777; font-style: italic; margin-left: 1.8em; }
    </style>
  </xsl:template>

  <!-- A table of contents as a tree: themes open, entries as links. The
       caller gives the install root, the entries' kind, whether they may be
       deleted, and whether they are the teacher's lessons. -->
  <xsl:template name="toc-tree">
    <xsl:param name="toc"/>
    <xsl:param name="root"/>
    <xsl:param name="kind"/>
    <xsl:param name="deletable"/>
    <xsl:param name="lessons" select="false()"/>
    <xsl:choose>
      <xsl:when test="$toc/TOC/*">
        <xsl:apply-templates select="$toc/TOC/*" mode="toc">
          <xsl:with-param name="root" select="$root"/>
          <xsl:with-param name="kind" select="$kind"/>
          <xsl:with-param name="deletable" select="$deletable"/>
          <xsl:with-param name="lessons" select="$lessons"/>
        </xsl:apply-templates>
      </xsl:when>
      <xsl:otherwise><div class="empty">Порожньо</div></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template match="THEME" mode="toc">
    <xsl:param name="root"/>
    <xsl:param name="kind"/>
    <xsl:param name="deletable"/>
    <xsl:param name="lessons"/>
    <details open="open">
      <summary class="theme" ctType="book"><xsl:value-of select="@title"/></summary>
      <xsl:apply-templates select="THEMES/THEME | THEME" mode="toc">
        <xsl:with-param name="root" select="$root"/>
        <xsl:with-param name="kind" select="$kind"/>
        <xsl:with-param name="deletable" select="$deletable"/>
        <xsl:with-param name="lessons" select="$lessons"/>
      </xsl:apply-templates>
      <xsl:if test="THEMES/*[@file] | *[@file]">
        <ul class="entries">
          <xsl:apply-templates select="THEMES/*[@file] | *[@file]" mode="toc">
            <xsl:with-param name="root" select="$root"/>
            <xsl:with-param name="kind" select="$kind"/>
            <xsl:with-param name="deletable" select="$deletable"/>
            <xsl:with-param name="lessons" select="$lessons"/>
          </xsl:apply-templates>
        </ul>
      </xsl:if>
    </details>
  </xsl:template>

  <xsl:template match="*[@file]" mode="toc">
    <xsl:param name="root"/>
    <xsl:param name="kind"/>
    <xsl:param name="deletable"/>
    <xsl:param name="lessons"/>
    <xsl:variable name="href" select="concat($root, translate(@file, '\', '/'))"/>
    <li>
      <a itemType="treeLeaf" ctType="{$kind}" href="{$href}" delStatus="{$deletable}">
        <xsl:if test="$lessons">
          <xsl:attribute name="editable">true</xsl:attribute>
          <xsl:attribute name="meHref"><xsl:value-of select="$href"/></xsl:attribute>
        </xsl:if>
        <xsl:if test="@num != ''"><xsl:value-of select="@num"/>. </xsl:if>
        <xsl:value-of select="@title"/>
      </a>
    </li>
  </xsl:template>

  <xsl:template match="*" mode="toc"/>
</xsl:stylesheet>
