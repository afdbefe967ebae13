<?xml version="1.0" encoding="UTF-8"?>
<!--
  A lesson (LESSON with title and num; CONTENT of link elements, each named
  after its kind and "LINK", with the file relative to the install root) as
  the lesson view shows it. Each item is a link with href (the file under
  the install root, which the library list in kernel/temp names), ctType
  (the link element's name, lower case, without "LINK") and itemType
  "treeLeaf"; its text is the title of the page or task it names.
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:include href="../../common/tocbase.xslt"/>
  <xsl:output method="html" encoding="UTF-8" indent="no"/>

  <xsl:variable name="root">
    <xsl:call-template name="install-root">
      <xsl:with-param name="libraries" select="document('../../../temp/biblio.xml')/LIBRARIES"/>
    </xsl:call-template>
  </xsl:variable>

  <xsl:template match="/">
    <html>
      <head>
        <meta http-equiv="Content-Type" content="text/html; charset=UTF-8"/>
        <title><xsl:value-of select="LESSON/@title"/></title>
        <xsl:call-template name="toc-css"/>
        <style type="text/css">
          h1 { font-size: 12pt; color: #203060; margin: .2em 0 .5em 0; }
          ol.items { margin: 0; padding-left: 2em; }
          ol.items li { padding: 2px 0; }
          .kind { color: #667; font-size: 9pt; margin-left: .5em; }
        </style>
      </head>
      <body>
        <h1>
          <xsl:text>Урок</xsl:text>
          <xsl:if test="LESSON/@num != ''"><xsl:text> </xsl:text><xsl:value-of select="LESSON/@num"/></xsl:if>
          <xsl:text>. </xsl:text>
          <xsl:value-of select="LESSON/@title"/>
        </h1>
        <xsl:choose>
          <xsl:when test="LESSON/CONTENT/*">
            <ol class="items"><xsl:apply-templates select="LESSON/CONTENT/*"/></ol>
          </xsl:when>
          <xsl:otherwise>
            <div class="empty">Урок порожній: додайте до нього сторінки і задачі з бібліотек.</div>
          </xsl:otherwise>
        </xsl:choose>
      </body>
    </html>
  </xsl:template>

  <xsl:template match="CONTENT/*">
    <xsl:variable name="file" select="translate(@file, '\', '/')"/>
    <xsl:variable name="encoded">
      <xsl:call-template name="load-path"><xsl:with-param name="path" select="concat($root, $file)"/></xsl:call-template>
    </xsl:variable>
    <xsl:variable name="page" select="document(string($encoded))/*"/>
    <xsl:variable name="kind" select="translate(substring-before(concat(local-name(), 'LINK'), 'LINK'),
                                      'ABCDEFGHIJKLMNOPQRSTUVWXYZ', 'abcdefghijklmnopqrstuvwxyz')"/>
    <li>
      <a href="{concat($root, $file)}" ctType="{$kind}" itemType="treeLeaf">
        <xsl:choose>
          <xsl:when test="$page/@title != ''"><xsl:value-of select="$page/@title"/></xsl:when>
          <xsl:when test="$page/SECTION/@title"><xsl:value-of select="$page/SECTION[1]/@title"/></xsl:when>
          <xsl:otherwise><xsl:value-of select="$file"/></xsl:otherwise>
        </xsl:choose>
      </a>
      <span class="kind">
        <xsl:choose>
          <xsl:when test="$kind = 'task'">задача</xsl:when>
          <xsl:when test="$kind = 'conspect'">опорний конспект</xsl:when>
          <xsl:when test="$kind = 'chapter'">розділ підручника</xsl:when>
        </xsl:choose>
      </span>
    </li>
  </xsl:template>
</xsl:stylesheet>
